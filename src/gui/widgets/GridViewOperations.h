#pragma once

class GridView;

// The two row operations that need the grid on screen. Each takes its option as the window read
// it from the settings at the moment of the event.

// Called from a grid's key-press event before the grid handles the key: with the option on,
// Enter moves to the next shown cell (wrapping to the next row, and from the last row to row 1)
// and is consumed.
void Grid_Enter_Next_Cell(GridView &grid, bool jumpOption, int &key);

// Called first in a grid's cell double-click event with the clicked grid row and shown column:
// with the option on, a double-click on the header row fits that column to its widest content.
void Grid_Auto_Size_Col(GridView &grid, bool autoSizeOption, int row, int shownColumn);
