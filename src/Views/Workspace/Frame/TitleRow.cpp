/*
 * Lays out a workspace window's title row by hand: window controls from the left, the mode menu
 * and the seal from the right, and a drag handle beneath them all. place() does the positioning
 * and is run again on a resize, a layout request or a new type size, with natural() giving the
 * menu's size to both the hint and the placement. The seal tells which window receives picked
 * colours: changes in the registry or the current workspace lead to refreshSeal(), which fades it
 * and rewrites its label.
 */
#include "Views/Workspace/Frame/TitleRow.h"

#include "Settings/Preferences.h"
#include "Workspace/AppState.h"
#include "Workspace/CurrentWorkspace.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Workspace/Frame/CollapseChevron.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Workspace/Frame/HangToggle.h"
#include "Views/Kit/Swatches/SealMark.h"
#include "Views/Shell/ShellSeams.h"
#include "Views/Shell/WindowDragHandle.h"
#include "Views/Shell/WindowRegistry.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Workspace/Workspaces.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QGraphicsOpacityEffect>
#include <QPaintEvent>

namespace {

constexpr double sealSize = 12;
constexpr double dimmedSeal = 0.32;

// The seal in the window's own scheme.
class ThemedSeal final : public SealMark {
public:
    explicit ThemedSeal(QWidget* parent) : SealMark(sealSize, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The scheme is looked up at each paint, so the seal follows its window without listening
        // for a change.
        setScheme(ViewEnvironment::scheme(this));
        SealMark::paintEvent(event);
    }
};

// A placed view's size: its hint within its own bounds.
QSize natural(const QWidget* view)
{
    // The maximum is applied last, so it wins if the two bounds conflict.
    return view->sizeHint().expandedTo(view->minimumSize()).boundedTo(view->maximumSize());
}

} // namespace

TitleRow::TitleRow(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_handle = new WindowDragHandle(this);
    m_handle->onDragWillStart = [this](const QPoint& pressedAt, QWidget* window) {
        // A hung window leaves its edge first; an unhung one is only moved.
        if (m_state.isHung())
            ShellSeams::shared().disengageForDrag(window, m_state, pressedAt);
    };
    m_close = new CloseDot(this);
    m_chevron = new CollapseChevron(state, this);
    m_hang = new HangToggle(state, this);
    WindowRegistry::markWindowButton(m_chevron);
    WindowRegistry::markWindowButton(m_hang);
    m_seal = new ThemedSeal(this);
    m_seal->setFixedSize(m_seal->sizeHint());
    m_sealFade = new Fade(m_seal, 0.16, 1);
    // The fade only produces values; this connection carries each one to the seal.
    connect(m_sealFade, &Fade::valueChanged, this, [this] { m_seal->setOpacity(m_sealFade->value()); });
    // The menu comes from a hook that may be unset, so m_modeMenu can be null and its uses are
    // guarded.
    if (const auto& make = WindowParts::shared().modeMenu)
        m_modeMenu = make(state, this);

    auto& registry = Workspaces::shared();
    connect(&registry, &Workspaces::statesChanged, this, &TitleRow::refreshSeal);
    connect(&registry, &Workspaces::orderChanged, this, &TitleRow::refreshSeal);
    connect(&CurrentWorkspace::shared(), &CurrentWorkspace::idChanged, this, &TitleRow::refreshSeal);
    // The menu's words are measured in the type size: a new size re-places the row.
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] {
        if (m_modeMenu)
            m_modeMenu->updateGeometry();
        updateGeometry();
        place();
    });
    // Jumps to the starting opacity so that a new window does not open with a fade; the
    // refreshSeal() below then sets the same target.
    m_sealFade->jump(sealOpacity());
    m_seal->setOpacity(m_sealFade->value());
    refreshSeal();
    place();
}

int TitleRow::registeredCount()
{
    const auto& registry = Workspaces::shared();
    int count = 0;
    // An id counts only if it is in the order and also has a state, so an entry present in just
    // one of them does not make a second window.
    for (const QUuid& id : registry.order())
        count += registry.states().contains(id) ? 1 : 0;
    return count;
}

bool TitleRow::isCurrent() const
{
    auto& registry = Workspaces::shared();
    const AppState* receiver = registry.existing(CurrentWorkspace::shared().id());
    // With no last-key window the front-most one receives; look it up only
    // when something is registered, so that looking never makes a workspace.
    if (!receiver && registeredCount() > 0)
        receiver = &registry.frontmost();
    // Workspaces are compared by id; with no receiver at all the answer is false.
    return receiver && receiver->id() == m_state.id();
}

double TitleRow::sealOpacity() const
{
    // A lone window keeps a full seal even if it is not current. With two registered, the
    // receiving one has 1.0 and the other 0.32.
    return registeredCount() < 2 || isCurrent() ? 1.0 : dimmedSeal;
}

void TitleRow::refreshSeal()
{
    const bool several = registeredCount() >= 2;
    m_sealFade->setTarget(sealOpacity());
    QString text = tr("Tavelo");
    if (several) {
        text = isCurrent() ? tr("Colours picked with the loupe land in this window")
                           : tr("Colours picked with the loupe land in the window last used");
    }
    ViewEnvironment::labelled(m_seal, text);
}

int TitleRow::modeMenuWidth() const
{
    // Measured from the hint and not from the widget's present width, which place() may not have
    // set yet.
    return m_modeMenu ? natural(m_modeMenu).width() : 0;
}

int TitleRow::contentHeight() const
{
    int h = std::max({int(CloseDot::dotSize), m_chevron->height(), m_hang->height(), m_seal->height()});
    if (m_modeMenu)
        h = std::max(h, natural(m_modeMenu).height());
    return h;
}

QSize TitleRow::sizeHint() const
{
    // Dot, chevron and toggle, the gap, the seal and the menu.
    int width = sideInset + int(CloseDot::dotSize) + spacing + m_chevron->width() + spacing +
                m_hang->width() + spacing + spacing + m_seal->width() + sideInset;
    if (m_modeMenu)
        width += spacing + modeMenuWidth();
    return {width, topInset + contentHeight()};
}

QSize TitleRow::minimumSizeHint() const
{
    return sizeHint();
}

void TitleRow::place()
{
    const int h = contentHeight();
    // All items share this centre line. In a content height of 22, an item 12 high lands 11 - 6 =
    // 5 below the top inset.
    const double centre = topInset + h / 2.0;
    auto centred = [centre](QWidget* w, double x) {
        w->move(int(x), int(std::lround(centre - w->height() / 2.0)));
    };

    double x = sideInset;
    // The dot's widget is its hit area: 6 pt around the 9 pt dot.
    centred(m_close, x - CloseDot::hitMargin);
    // Advances by the drawn dot and not by its widget, so the hit area reaches into the inset and
    // the spacing without pushing the chevron along.
    x += CloseDot::dotSize + spacing;
    centred(m_chevron, x);
    x += m_chevron->width() + spacing;
    centred(m_hang, x);

    // From here the row is filled from right to left: the menu ends at the inset and the seal
    // stands one spacing before it. Without a menu the seal itself ends at the inset.
    double right = width() - sideInset;
    if (m_modeMenu) {
        const QSize menu = natural(m_modeMenu);
        // No layout manages this row, so the menu has to be given its size here before it is
        // centred by its height.
        m_modeMenu->resize(menu);
        right -= menu.width();
        centred(m_modeMenu, right);
        right -= spacing;
    }
    centred(m_seal, right - m_seal->width());

    // The handle covers the whole row, and is lowered so that the controls above it get their own
    // clicks while the free space drags the window.
    m_handle->setGeometry(rect());
    m_handle->lower();
}

void TitleRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool TitleRow::event(QEvent* event)
{
    // Without a layout of its own, the row gets this event when a visible child calls
    // updateGeometry(), as the mode menu does on a change of mode. The row then passes its new
    // hint upwards and places its items again.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}
