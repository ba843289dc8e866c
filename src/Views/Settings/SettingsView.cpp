#include "Views/Settings/SettingsView.h"

#include "Model/ColorProfiles.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Windows/ContentScroll.h"
#include "Views/Kit/Controls/PrefKit.h"
#include "Views/Kit/Swatches/SealMark.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Settings/SettingsPanes.h"
#include "Views/Settings/SettingsSizer.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/WindowDragHandle.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

QFont tabFont()
{
    return Typeface::sans(11.5, QFont::Normal);
}

// The heading's letter spacing is part of its font: a new type size keeps it.
QFont titleFont()
{
    QFont font = Typeface::mono(10, QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    return font;
}

constexpr int headerHeight = 39;   // 18 above a 21 pt close control
constexpr int tabStripHeight = 50; // 16 above a 28 pt tab, the rest below

} // namespace

// --- Tab button --------------------------------------------------------------------------

SettingsTabButton::SettingsTabButton(SettingsTab tab, QWidget* parent) : QAbstractButton(parent), m_tab(tab)
{
    setText(SettingsView::title(tab));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { Preferences::shared().setSettingsTab(m_tab); });
}

bool SettingsTabButton::isSelected() const
{
    return Preferences::shared().settingsTab() == m_tab;
}

QSize SettingsTabButton::sizeHint() const
{
    const QFontMetricsF metrics(tabFont());
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 26)), int(std::ceil(metrics.height() + 12))};
}

void SettingsTabButton::paintEvent(QPaintEvent*)
{
    const Palette& palette = ViewEnvironment::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isSelected();
    if (selected) {
        QPainterPath ground;
        ground.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(ground, ViewEnvironment::faded(palette.ink, 0.09));
    }
    painter.setFont(tabFont());
    painter.setPen(selected ? palette.ink : palette.inkTertiary);
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        painter.setPen(QPen(palette.seal, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
}

// --- The view ------------------------------------------------------------------------------

QString SettingsView::title(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general: return QStringLiteral("General");
    case SettingsTab::library: return QStringLiteral("Library");
    case SettingsTab::colour: return QCoreApplication::translate("SettingsView", "Colour");
    case SettingsTab::code: return QStringLiteral("Code");
    case SettingsTab::shortcuts: return QStringLiteral("Shortcuts");
    }
    return {};
}

QWidget* SettingsView::makePane(SettingsTab tab, const StateSource& state, QWidget* parent)
{
    return SettingsPanes::make(tab, state, parent);
}

SettingsView::SettingsView(StateSource state, QWidget* parent) : QWidget(parent), m_state(std::move(state))
{
    if (!m_state)
        m_state = [] () -> AppState& { return Scenes::frontWorkspace(); };
    m_factory = [this](SettingsTab tab, QWidget* parentWidget) { return makePane(tab, m_state, parentWidget); };
    // The CMYK list is filled before the Colour pane needs it; later calls return at once.
    ColorProfiles::shared().loadIfNeeded();
    setFixedWidth(int(SettingsSizer::width));
    setMinimumHeight(int(chromeHeight) + minimumPaneHeight);
    setFocusPolicy(Qt::ClickFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: close control at the left, seal and title at the right, on a drag handle.
    auto* header = new WindowDragHandle(this);
    header->setFixedHeight(headerHeight);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20 - int(CloseDot::hitMargin), 18 - int(CloseDot::hitMargin), 20, 0);
    headerRow->setSpacing(12);
    m_close = new CloseDot(header);
    ViewEnvironment::labelled(m_close, tr("Close"));
    headerRow->addWidget(m_close, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    auto* seal = new SealMark(12, header);
    seal->setFixedSize(seal->sizeHint());
    headerRow->addWidget(seal, 0, Qt::AlignVCenter);
    m_title = new TextLine(tr("SETTINGS"), titleFont(), [](const Palette& p) { return p.inkTertiary; }, header);
    headerRow->addWidget(m_title, 0, Qt::AlignVCenter);
    column->addWidget(header);

    // Tab strip.
    auto* strip = new QWidget(this);
    strip->setFixedHeight(tabStripHeight);
    auto* tabRow = new QHBoxLayout(strip);
    tabRow->setContentsMargins(20, 16, 20, 0);
    tabRow->setSpacing(3);
    for (SettingsTab tab : allCases<SettingsTab>()) {
        auto* button = new SettingsTabButton(tab, strip);
        m_tabs.append(button);
        tabRow->addWidget(button, 0, Qt::AlignTop);
    }
    tabRow->addStretch(1);
    column->addWidget(strip);

    // The pane area scrolls without indicators, and no further than the
    // pane's own height at the window's width.
    m_area = new ContentScroll(new QWidget, this);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setMinimumHeight(minimumPaneHeight);
    m_area->viewport()->setAutoFillBackground(false);
    m_area->setAutoFillBackground(false);
    column->addWidget(m_area, 1);

    auto& preferences = Preferences::shared();
    connect(&preferences, &Preferences::settingsTabChanged, this, [this] {
        for (auto* button : m_tabs)
            button->update();
        if (Preferences::shared().settingsTab() != m_shownTab)
            showPane();
    });
    showPane();
}

SettingsView::~SettingsView() = default;

bool SettingsView::event(QEvent* event)
{
    // The panes measured at the old size are measured again, as in a new window.
    if (TypeSizeChange::is(event, TypeSizeChange::Step::measures)) {
        m_heights.clear();
        showPane();
    }
    return QWidget::event(event);
}

void SettingsView::setPaneFactory(PaneFactory factory)
{
    m_factory = std::move(factory);
    showPane();
}

SettingsTabButton* SettingsView::tabButton(SettingsTab tab) const
{
    for (auto* button : m_tabs)
        if (button->tab() == tab)
            return button;
    return nullptr;
}

void SettingsView::showPane()
{
    m_shownTab = Preferences::shared().settingsTab();
    auto* host = new QWidget;
    host->setAutoFillBackground(false);
    auto* box = new QVBoxLayout(host);
    box->setContentsMargins(20, 22, 20, 20);
    box->setSpacing(0);
    if (QWidget* pane = m_factory(m_shownTab, host))
        box->addWidget(pane);
    box->addStretch(1);
    // A report that comes after this pane has gone is not this tab's height.
    new MeasuredHeight(
        host,
        [this, host](double height) {
            if (host == m_pane)
                paneMeasured(height);
        },
        int(SettingsSizer::width));
    // The old pane goes at once, no transition; it is freed later, since the
    // control whose click changed the setting may be inside it. It stays our
    // child meanwhile: its height reports call back into this view, so it must
    // not outlive it when the window closes first.
    if (QWidget* old = m_area->takeWidget()) {
        old->hide();
        old->setParent(this);
        old->deleteLater();
    }
    m_area->setWidget(host);
    // The scroll area paints what it holds; the window's ground shows through instead.
    host->setAutoFillBackground(false);
    m_pane = host;
    fitWindow();
}

void SettingsView::paneMeasured(double height)
{
    // Stored under the tab shown at the moment of the report.
    m_heights[m_shownTab] = height;
    fitWindow();
}

std::optional<double> SettingsView::wantedHeight() const
{
    if (const auto found = m_heights.constFind(m_shownTab); found != m_heights.constEnd())
        return *found + chromeHeight;
    if (m_heights.isEmpty())
        return std::nullopt;
    double largest = 0;
    for (double h : m_heights)
        largest = std::max(largest, h);
    return largest + chromeHeight;
}

void SettingsView::fitWindow()
{
    if (!m_sizer)
        return;
    m_sizer->setHeight(wantedHeight());
    m_sizer->apply(true);
    m_sizer->repinLater();
}

void SettingsView::showEvent(QShowEvent* event)
{
    ColorProfiles::shared().loadIfNeeded();
    // No control shows a keyboard ring until the keyboard moves to it.
    if (!focusWidget())
        setFocus(Qt::OtherFocusReason);
    if (!m_sizer && window()) {
        // Measured now, before the window maps, so that it shows whole from
        // its first frame: a height that comes while a window manager frames
        // the window can be lost, leaving it a sliver.
        if (m_pane && !m_heights.contains(m_shownTab)) {
            if (const double height = MeasuredHeight::naturalHeight(m_pane, int(SettingsSizer::width)); height > 1)
                m_heights[m_shownTab] = height;
        }
        m_sizer = new SettingsSizer(window());
        m_sizer->setHeight(wantedHeight());
        m_sizer->apply(false);
    }
    QWidget::showEvent(event);
}

void SettingsView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).ground);
}
