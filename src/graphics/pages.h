// Saved pages: the page file of the picture being recorded.
#pragma once

// Begins a new plot: the page file is rewound and the title-line state of
// the label layer reset, so the next picture's title lines start afresh.
void PLOTS();
// Starts the page in progress over: the next record overwrites the page
// file from its start.
void DRWREW();
// Erases the page in progress.
void ERSCRN();
