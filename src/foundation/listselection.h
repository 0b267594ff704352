#pragma once

class QAbstractItemView;

/// Keeps a list's current item and its selection together, so that Enter, Home and the buttons act
/// on the item the user sees as current. Left alone, a list that gets the keyboard focus makes its
/// first item current without selecting it: Home and Up then do nothing and Enter finds no selection.
namespace ListSelection {

enum class OnFocus {
    /// A list that gets the focus with items in it selects its current item (the first when none).
    SelectCurrent,
    /// A list opened with no selection keeps none until a key moves in it; that first key selects
    /// (Home, End and the arrows all land on the first item).
    KeepNone,
};

/// Installs the behaviour on the view for its lifetime.
void keepCurrentSelected(QAbstractItemView* view, OnFocus onFocus = OnFocus::SelectCurrent);

} // namespace ListSelection
