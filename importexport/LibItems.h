#pragma once
// The constants and messages of the checked libraries (LibConstants,
// LibMessages) taken into the open project as items. Entries that exist
// as items already (IDs compared without regard to case) are left alone.
class TMainState;

// Enabled with at least one language column and a non-empty list, while
// no batch runs.
bool acLibAddConstUpdate(const TMainState &state);
bool acLibAddMessUpdate(const TMainState &state);
// Adds a constant per "name=value" of LibConstants, every language column
// holding the value, tagged "translate" when that tag exists. True when
// something was added.
bool acLibAddConstExecute(TMainState &state);
// Adds a message per entry of LibMessages, its ID and every value the
// message text. True when something was added.
bool acLibAddMessExecute(TMainState &state);
