#pragma once
// The program's windows after the main window, created once at start in a
// fixed order and kept until the program ends (the table in Windows.cpp).

#include "core/AppContext.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace shell::ui {

struct WindowEntry
{
    QString className;      // "TFNew_Project"
    QString instanceName;   // "FNew_Project", also the dialog's objectName
    QDialog *dialog = nullptr;
    std::function<void()> setLang;  // the window's Set_Lang; empty when it has none
};

class Windows
{
public:
    // Creates windows 2 to 41 in order, each a child of the main window.
    void createAll(core::AppContext &ctx, QWidget *mainWindow);

    const std::vector<WindowEntry> &entries() const { return m_entries; }
    const WindowEntry *find(const QString &className) const;
    QDialog *dialog(const QString &className) const;
    template <class T>
    T *get(const QString &className) const { return dynamic_cast<T *>(dialog(className)); }

    // Runs the Set_Lang of each window of changeLanguageOrder(), in order.
    void relabel() const;

    // The windows whose texts a language change re-applies, after the main
    // window, in the order they are re-labelled (31 names).
    static const QStringList &changeLanguageOrder();

    // Called with the class name of each window that relabel() re-labels.
    std::function<void(const QString &)> onSetLang;

private:
    std::vector<WindowEntry> m_entries;
};

} // namespace shell::ui
