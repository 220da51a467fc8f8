#pragma once

class QLineEdit;

namespace kalvix {

// The edit shows "*" for every character typed (not the style's dot), as the
// login and the administrator editor ask.
void showAsterisks(QLineEdit* edit);

} // namespace kalvix
