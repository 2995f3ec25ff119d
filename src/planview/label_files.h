// The label files of the pictures.
#pragma once

// Clears the temporary label file NIMBLBL.TMP.
void CTMPLBL();
