#pragma once
// The main window's step column for each model, as data: which buttons stand
// in which row, how many steps are shown, and the sizes that follow from it.
// Pure functions, so the layout is checked without showing the window.

#include <QString>
#include <QVector>

namespace shell {

// A step button of the main window and the language entry of its caption.
struct StepButton
{
    const char *name;
    int captionEntry;   // -1: fixed caption, see stepButtonCaption
};

// Every step button of the main window (the header buttons excluded).
const QVector<StepButton> &stepButtons();

// Language entry of a button's caption for the model; -1 for the fixed
// caption of Btn_CANopen_EDS.
int stepButtonCaptionEntry(const QString &name, int productType);

struct ButtonPlace
{
    QString name;
    int row;    // 1..8
    int left;   // 80 or 258
    int top;    // row's top
};

struct MainLayout
{
    int steps = 0;                  // step labels 1..steps are shown
    QVector<ButtonPlace> buttons;   // every shown step button, rows 1 to steps
    bool scanDecode = false;        // Btn_ScanDecode at its fixed place
    bool kavrelShown = true;        // L_Kavrel, else I_Pralvo
    int kavrelLeft = 565;
    int kavrelTop = 0;
    int pralvoLeft = 444;
    int pralvoTop = 0;
    int createBinTop = 0;
    int shape1Top = 0;
    int clientWidth = 694;
    int clientHeight = 0;
};

constexpr int ButtonWidth = 170;
constexpr int ButtonHeight = 36;
constexpr int ButtonLeft1 = 80;
constexpr int ButtonLeft2 = 258;
constexpr int StepLabelLeft = 16;

inline int rowTop(int row) { return 112 + 44 * (row - 1); }
inline int stepLabelTop(int step) { return 128 + 44 * (step - 1); }

// The layout of a model; an empty layout (no steps) for a number that is not
// a model.
MainLayout mainLayout(int productType);

// Whether the layout shows that step button: one of its rows' buttons, or
// Btn_ScanDecode where it has it.
bool showsStepButton(const MainLayout &layout, const QString &name);

} // namespace shell
