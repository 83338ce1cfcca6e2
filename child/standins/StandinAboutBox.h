#pragma once
// Stand-in for the About box: a plain dialog with the product name, the version and a close
// button.

class QDialog;

namespace Pelqa::Child::Standins {

// A new About dialog without a parent; the caller runs and deletes it.
QDialog* createAboutBox();

} // namespace Pelqa::Child::Standins
