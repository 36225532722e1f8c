#pragma once
// Labels that show texts of the language table: always plain text, never
// rich text, and "&&" shown as one "&" as on buttons.

#include <QString>

class QLabel;

namespace platform {

// The text as a label shows it: each "&&" becomes one "&"; a single "&"
// stays as it is.
QString labelText(const QString &text);

// Sets a label's text as plain text, "&&" shown as one "&".
void setLabelText(QLabel *label, const QString &text);

} // namespace platform
