#pragma once

class QAction;
class QWidget;

// What each menu item does, in a sentence a screen reader says after the item's name. Kept as
// the item's status tip, which AccessibleMenuItem passes on.
// Describes every action under `root` by its object name ("mnugo", "mnuinstrument_piano", ...);
// an action the table does not know keeps the tip it has.
void describemenus(QWidget& root);
void describe(QAction& item);
