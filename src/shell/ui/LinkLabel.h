#pragma once
// Link labels: a label that shows either one link of ours or a plain text,
// and opens a clicked web address in the default browser.

#include <QString>

class QLabel;

namespace shell::ui {

// Shows a link to the address; the text is escaped, so it cannot add markup.
void setLinkCaption(QLabel *label, const QString &address, const QString &text);

// Shows a plain text without a link.
void setPlainCaption(QLabel *label, const QString &text);

// After a new-version check: when newer, the label shows the link to the
// model's download page with the text and is shown; otherwise it is hidden.
void showNewVersionLink(QLabel *label, int productType, const QString &text, bool newer);

// A click on the label's link opens the address in the default browser.
// Only http and https addresses are opened; failures are not reported.
void connectLinkOpen(QLabel *label);

} // namespace shell::ui
