#include "mbus/ui/UInsertKeyWireless.h"

#include "mbus/MBusScanDecode.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PlainLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QValidator>

namespace mbus {

namespace {

constexpr int KeyLength = 32;

// Turns letters a..z to upper case as they are typed and allows 32 characters.
class KeyValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        for (QChar &c : input) {
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 32);
        }
        return input.size() <= KeyLength ? Acceptable : Invalid;
    }
};

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

} // namespace

TFInsertKeyWireless::TFInsertKeyWireless(core::AppContext &ctx, QWidget *parent)
    : LazyDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx)
{
    setFixedSize(481, 47);
    // Borderless, yet named in the window list rather than by the program.
    setWindowTitle(m_ctx.lang(1700));
}

void TFInsertKeyWireless::buildControls()
{
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(0, 0, 481, 47);
    L_Key = new QLabel(this);
    L_Key->setObjectName(QStringLiteral("L_Key"));
    L_Key->setGeometry(8, 14, 100, 20);
    E_Key = new QLineEdit(this);
    E_Key->setObjectName(QStringLiteral("E_Key"));
    E_Key->setGeometry(108, 12, 225, 22);
    E_Key->setValidator(new KeyValidator(E_Key));
    E_Key->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setGeometry(341, 10, 64, 26);
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setGeometry(409, 10, 64, 26);
    Btn_Cancel->setAutoDefault(false);
    connect(Btn_OK, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { Check_Data(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFInsertKeyWireless::Set_Lang()
{
    setWindowTitle(m_ctx.lang(1700));
    if (!isBuilt())
        return;
    platform::setLabelText(L_Key, m_ctx.lang(1700));
    Btn_OK->setText(m_ctx.lang(1701));
    Btn_Cancel->setText(m_ctx.lang(1702));
}

void TFInsertKeyWireless::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        E_Key->clear();
}

void TFInsertKeyWireless::done(int result)
{
    if (E_Key)
        E_Key->clear();
    QDialog::done(result);
}

void TFInsertKeyWireless::Check_Data()
{
    ensureBuilt();
    const QString text = E_Key->text();
    if (text.size() != KeyLength) {
        platform::DialogService::instance().error(this, m_ctx.lang(1704));
        return;
    }
    WirelessKey key{};
    for (int i = 0; i < KeyLength; ++i) {
        const int digit = hexDigit(text.at(i));
        if (digit < 0) {
            platform::DialogService::instance().error(this, m_ctx.lang(1703));
            return;
        }
        key[size_t(i / 2)] = quint8(key[size_t(i / 2)] << 4 | digit);
    }
    const KeyRefusal refused = OnKey ? OnKey(key) : KeyRefusal::None;
    key.fill(0);
    if (refused != KeyRefusal::None) {
        // The scan did not take the key: the dialog stays open to try again or cancel.
        platform::DialogService::instance().error(this, keyRefusalMessage(m_ctx.Language_Table, refused));
        return;
    }
    accept();
}

} // namespace mbus
