#pragma once
// Row operations shared by every table grid. Rows are never added or
// removed: insert, delete, copy and paste move cell texts between the grid's
// rows (columns 1.., hidden ones included; column 0 keeps the row number).

#include <QChar>

namespace access {

class AccessGrid;

// Moves rows Row..N-1 one down (the last row's texts are lost) and empties Row.
void Grid_Insert_Row(int Row, AccessGrid &Grid);
// Moves rows Row+1..N one up and empties the last row.
void Grid_Delete_Row(int Row, AccessGrid &Grid);
// Puts the texts of columns 1.. of Row into the row clipboard.
void Grid_Copy_Row(AccessGrid &Grid, int Row);
// Writes the row clipboard into Row: refused (entry 1043) when this grid has
// not copied, refused (entry 1042) for a clipboard of another width, and asks
// (entry 1041) before overwriting a row in use.
void Grid_Paste_Row(AccessGrid &Grid, int Row, bool Copied);
// A double click on the header row sizes that column to its contents when
// the option Double_Click_Auto_Size is on.
void Grid_DblClick_AutoSize(AccessGrid &Grid, int ARow, int ACol);
// With the option Enable_Jump_Field_Tables on, Enter (13) moves to the next
// cell, row by row, back to row 1 after the last; the key becomes null.
void Grid_Enter_Next_Cell(AccessGrid &Grid, QChar &Key);

// Sets every check-box cell that boxTicked counts as ticked to "Y", so that
// the file is written back with the plain text.
void normaliseCheckBoxes(AccessGrid &Grid);

} // namespace access
