/*
 * Draws the current mode's name with a chevron and, on a left press, runs a menu of modes built
 * afresh from the workspace's state. A chosen entry goes through choose() to AppState, whose
 * modeChanged signal then makes the widget ask for a new size and repaint. sizeHint() and
 * paintEvent() measure the same words with the same fonts, so the two must be changed together.
 */
#include "Views/Workspace/Frame/ModeMenu.h"

#include "Services/Typeface.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/WindowRegistry.h"
#include "Views/Workspace/Frame/ModeIcon.h"
#include "Workspace/AppState.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace {

constexpr double letterSpacing = 2;
constexpr double wordsSize = 10;
constexpr double chevronSize = 15;
constexpr double chevronRaise = 2;
const QChar chevron(0x2304);

QFont wordsFont()
{
    QFont font = Typeface::mono(wordsSize, QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QFont chevronFont()
{
    QFont font = Typeface::system(chevronSize, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

} // namespace

ModeMenu::ModeMenu(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::ArrowCursor);
    ViewEnvironment::labelled(this, tr("What the bands are built from"));
    // Another mode puts the picture away, closing its window.
    WindowRegistry::markCloses(this, Scenes::picture);
    // The words change with the mode, so the layout has to ask for a new width as well as the
    // widget being redrawn.
    connect(&state, &AppState::modeChanged, this, [this] {
        updateGeometry();
        update();
    });
}

QString ModeMenu::title(HarmonyMode mode)
{
    const QString name = HarmonyModes::title(mode);
    const QString separator = QStringLiteral("  \u00B7  ");
    const QString range = QStringLiteral("3\u201315");
    // The three modes with a variable step count show the range, and the palette shows its name
    // alone. The other modes show how many offsets they have, so a mode with three offsets ends in
    // "3"; without offsets the number is 0.
    switch (mode) {
    case HarmonyMode::paletteBuilder:
        return name;
    case HarmonyMode::ramp:
    case HarmonyMode::analogous:
    case HarmonyMode::monochromatic:
        return name + separator + range;
    default:
        break;
    }
    const auto anchors = HarmonyModes::offsets(mode, 0);
    return name + separator + QString::number(anchors ? anchors->size() : 0);
}

QString ModeMenu::words() const
{
    // The trailing space is the gap before the chevron. It is measured along with the words, so
    // the chevron's position needs no extra offset.
    return HarmonyModes::title(m_state.mode()).toUpper() + u' ';
}

QString ModeMenu::labelText() const
{
    return words() + chevron;
}

bool ModeMenu::faceHasChevron() const
{
    return QFontMetricsF(chevronFont()).inFont(chevron);
}

QSize ModeMenu::sizeHint() const
{
    // Layouts ask many times; the text is measured once per mode and faces.
    const QFont wordsFace = wordsFont();
    const QFont chevronFace = chevronFont();
    // Both fonts are compared as well as the mode, so a change of typeface or size makes the
    // stored hint stale without any signal.
    if (m_hint && m_hint->mode == m_state.mode() && m_hint->words == wordsFace && m_hint->chevron == chevronFace)
        return m_hint->size;
    const QFontMetricsF w(wordsFace);
    const QFontMetricsF c(chevronFace);
    // Without the glyph, room is kept for the drawn shape: 15 * 0.6 + 2 = 11.
    const double chevronWidth = c.inFont(chevron) ? c.horizontalAdvance(chevron) : chevronSize * 0.6 + letterSpacing;
    const QSize size(int(std::ceil(w.horizontalAdvance(words()) + chevronWidth)),
                     int(std::ceil(std::max(w.height(), c.height()))));
    m_hint = Hint{m_state.mode(), wordsFace, chevronFace, size};
    return size;
}

void ModeMenu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = ViewEnvironment::palette(this).inkTertiary;
    const QFont font = wordsFont();
    const QFontMetricsF metrics(font);
    // Centres the line's ascent and descent in the height. With height 20, ascent 10 and descent 3
    // the baseline is 13.5, and the text spans 3.5 to 16.5.
    const double baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
    p.setPen(ink);
    p.setFont(font);
    p.drawText(QPointF(0, baseline), words());
    const double x = metrics.horizontalAdvance(words());
    if (faceHasChevron()) {
        p.setFont(chevronFont());
        p.drawText(QPointF(x, baseline - chevronRaise), QString(chevron));
        return;
    }
    // The face lacks the chevron: draw its shape, a small open "v".
    const double w = chevronSize * 0.5;
    const double top = baseline - chevronRaise - metrics.xHeight() * 0.6;
    QPainterPath path;
    path.moveTo(x + 1, top);
    path.lineTo(x + 1 + w / 2, top + w * 0.45);
    path.lineTo(x + 1 + w, top);
    p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

std::unique_ptr<QMenu> ModeMenu::buildMenu()
{
    // The menu has no parent: the caller owns it, and its entries keep the state and colours of
    // this moment.
    auto menu = std::make_unique<QMenu>();
    const QColor seal = ViewEnvironment::palette(this).seal;
    const HarmonyMode current = m_state.mode();
    const auto add = [&](HarmonyMode mode) {
        const bool active = mode == current;
        QAction* action = nullptr;
        // Titles are the system's own: no mnemonics.
        const QString text = title(mode).replace(u'&', QStringLiteral("&&"));
        // A glyph shows the active mode by its colour, so only an entry without one is made
        // checkable.
        if (const auto icon = ModeIcon::image(mode, active, seal)) {
            action = menu->addAction(*icon, text);
        } else {
            action = menu->addAction(text);
            action->setCheckable(true);
            action->setChecked(active);
        }
        // The caller may keep the menu longer than this widget lives. The connection's context
        // object and the QPointer both keep a late trigger from reaching a destroyed widget.
        connect(action, &QAction::triggered, this, [self = QPointer(this), mode] {
            if (self)
                self->choose(mode);
        });
    };
    menu->addSection(tr("Palette"));
    add(HarmonyMode::paletteBuilder);
    menu->addSection(tr("Harmonies"));
    for (HarmonyMode mode : allCases<HarmonyMode>())
        if (mode != HarmonyMode::paletteBuilder)
            add(mode);
    return menu;
}

void ModeMenu::choose(HarmonyMode mode)
{
    // Setting the mode always reshapes the window: the current one changes nothing.
    if (mode != m_state.mode())
        m_state.setMode(mode);
}

void ModeMenu::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // exec() runs its own event loop until the menu closes, so the menu can live in this scope. It
    // opens at the widget's lower left corner.
    const auto menu = buildMenu();
    menu->exec(mapToGlobal(QPoint(0, height())));
}
