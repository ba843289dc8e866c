/*
 * Implements the captioned pop-ups for the copy format and the blend space. The base class lays
 * out the caption and label, catches the press and runs whatever menu the subclass builds.
 * Choosing a row writes to the workspace, and the label does not change there: it follows the
 * change signal, through refresh. Menus are built anew for each opening, so their check marks
 * match the state at that moment.
 */
#include "Views/Menus/FormatMenu.h"

#include "Settings/Preferences.h"
#include "Services/Typeface.h"
#include "Views/Kit/Text/LabelledField.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Menus/FormatList.h"
#include "Workspace/AppState.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

CaptionedPopUp::CaptionedPopUp(const QString& caption, const QString& help, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_button = new QWidget;
    m_button->setAttribute(Qt::WA_TranslucentBackground);
    // The button is a plain widget with no click signal, so its presses are caught in eventFilter.
    m_button->installEventFilter(this);
    m_label = new TextLine(
        QString(), Typeface::sans(12.5, QFont::Normal), [](const Palette& p) { return p.ink; }, m_button);
    // Presses on the text pass through to the button, the widget the filter watches.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(m_button);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_label);
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LabelledField(caption, m_button, this));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ViewEnvironment::labelled(this, help);
}

QString CaptionedPopUp::shownLabel() const
{
    return m_label->text();
}

void CaptionedPopUp::setShownLabel(const QString& text)
{
    m_label->setText(text);
    // A new text can change the width, and both sizes are fixed to their hints, so the layouts
    // around the button and around this widget are told to measure again.
    m_button->updateGeometry();
    updateGeometry();
}

void CaptionedPopUp::openMenu()
{
    const std::unique_ptr<QMenu> menu = buildMenu();
    menu->exec(m_button->mapToGlobal(QPoint(0, m_button->height() + 4)));
}

bool CaptionedPopUp::eventFilter(QObject* watched, QEvent* event)
{
    // Only the left button opens the menu; other presses take the usual path.
    if (watched == m_button && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        openMenu();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

FormatMenu::FormatMenu(AppState& state, QWidget* parent)
    : CaptionedPopUp(QStringLiteral("FORMAT"), tr("The format used when copying a colour"), parent),
      m_state(state)
{
    connect(&Preferences::shared(), &Preferences::formatChanged, this, &FormatMenu::refresh);
    // The signal reports later changes only, so the first label is set here.
    refresh();
}

void FormatMenu::refresh()
{
    setShownLabel(ColorFormats::title(m_state.format()));
}

std::unique_ptr<QMenu> FormatMenu::buildMenu()
{
    auto menu = std::make_unique<QMenu>();
    FormatList::Options options;
    options.current = m_state.format();
    // Guarded, so a choice made after the workspace is gone does nothing.
    options.setCurrent = [state = QPointer<AppState>(&m_state)](ColorFormat format) {
        if (state)
            state->setFormat(format);
    };
    FormatList::fill(*menu, options);
    return menu;
}

SpaceMenu::SpaceMenu(AppState& state, QWidget* parent)
    : CaptionedPopUp(QStringLiteral("SPACE"), tr("How steps are blended, and how harmony hues are rotated"),
                     parent),
      m_state(state)
{
    connect(&state, &AppState::blendSpaceChanged, this, &SpaceMenu::refresh);
    refresh();
}

void SpaceMenu::refresh()
{
    // Any space other than OKLab is shown as sRGB.
    setShownLabel(m_state.blendSpace() == BlendSpace::okLab ? QStringLiteral("OKLab") : QStringLiteral("sRGB"));
}

std::unique_ptr<QMenu> SpaceMenu::buildMenu()
{
    auto menu = std::make_unique<QMenu>();
    const QPointer<AppState> state(&m_state);
    for (const auto& [space, title] : {std::pair{BlendSpace::sRGB, tr("sRGB (classic)")},
                                       std::pair{BlendSpace::okLab, tr("OKLab (perceptual)")}}) {
        QAction* choice = menu->addAction(title);
        // Taken when the menu is built and kept by the closure: choosing the checked row again
        // writes nothing.
        const bool chosen = m_state.blendSpace() == space;
        choice->setCheckable(chosen);
        choice->setChecked(chosen);
        connect(choice, &QAction::triggered, choice, [state, space = space, chosen] {
            if (!chosen && state)
                state->setBlendSpace(space);
        });
    }
    return menu;
}
