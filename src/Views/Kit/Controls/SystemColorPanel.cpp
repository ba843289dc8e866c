/*
 * Keeps one colour dialog for the whole application and passes the user's picks to the handler
 * given last. present() stores the handler and colour, sets the dialog quietly and shows it; from
 * then on the dialog's signal reaches changed(), which filters repeats against the stored colour
 * before calling the handler.
 */
#include "Views/Kit/Controls/SystemColorPanel.h"

#include <QApplication>
#include <QColorDialog>
#include <QSignalBlocker>

#include <cmath>

SystemColorPanel& SystemColorPanel::shared()
{
    // Parented to the application so the dialog goes before the application does.
    static QPointer<SystemColorPanel> instance;
    if (!instance)
        instance = new SystemColorPanel(QCoreApplication::instance());
    return *instance;
}

SystemColorPanel::SystemColorPanel(QObject* parent) : QObject(parent) {}

SystemColorPanel::~SystemColorPanel()
{
    // The dialog has no parent widget to delete it, so the panel does; the guarded pointer is null
    // if it has already gone.
    delete m_dialog.data();
}

QColorDialog* SystemColorPanel::dialog()
{
    if (!m_dialog) {
        m_dialog = new QColorDialog();
        // Native dialogs report no live changes; buttons would make it modal-like.
        m_dialog->setOptions(QColorDialog::NoButtons | QColorDialog::ShowAlphaChannel |
                             QColorDialog::DontUseNativeDialog);
        m_dialog->setWindowTitle(tr("Colours"));
        m_dialog->setModal(false);
        connect(m_dialog, &QColorDialog::currentColorChanged, this, &SystemColorPanel::changed);
    }
    return m_dialog;
}

TvColor SystemColorPanel::fromDialog(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return TvColor(rgb.red() / 255.0, rgb.green() / 255.0, rgb.blue() / 255.0, rgb.alpha() / 255.0);
}

void SystemColorPanel::present(const TvColor& colour, Handler onChange)
{
    m_onChange = std::move(onChange);
    m_colour = colour;
    QColorDialog* panel = dialog();
    {
        // Without the block, setting the colour would come back through changed() with its 8-bit
        // rounding and replace the exact m_colour.
        const QSignalBlocker quiet(panel);
        // Clamping alone would let a NaN through, so a component that is not finite becomes 0.
        // Only the dialog gets the limited values: 1.2 is shown as 1.
        auto unit = [](double x) { return std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0.0; };
        panel->setCurrentColor(QColor::fromRgbF(float(unit(colour.r)), float(unit(colour.g)),
                                                float(unit(colour.b)), float(unit(colour.a))));
    }
    show();
}

void SystemColorPanel::show()
{
    QColorDialog* panel = dialog();
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void SystemColorPanel::changed(const QColor& colour)
{
    if (!colour.isValid())
        return;
    // The dialog reports one change more than once; the handler hears it once.
    const TvColor picked = fromDialog(colour);
    if (m_colour && *m_colour == picked)
        return;
    // Stored before the handler runs, so colour() already gives the new pick inside it.
    m_colour = picked;
    if (m_onChange)
        m_onChange(*m_colour);
}
