// The skew-T and Stuve dry and saturated adiabats, drawn in the current
// colour and line type. Stand-ins until the diagram pieces are built: they
// draw nothing and log "NOT YET AVAILABLE: <name>".
#pragma once

void DRY_ADIABAT();
void SAT_ADIABAT();
