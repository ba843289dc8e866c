// The editor section opening and closing: the actions moving into the
// controls row, the band editor growing in, and the fades both ways.
#include "Views/Workspace/Bands/BandDetail.h"

#include "Views/Kit/Motion/HeldPicture.h"
#include "Views/Kit/Motion/OpacityEffect.h"
#include "Views/Kit/Motion/RowHeight.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Bands/BandEditor.h"
#include "Views/Workspace/Bands/DetailStop.h"
#include "Workspace/AppState.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

constexpr double growSeconds = 0.16;

// A picture of the closed editor, fading out where the editor was; clicks pass through.
class FadingEditor : public QWidget {
public:
    FadingEditor(const QPixmap& picture, QWidget* parent) : QWidget(parent), m_picture(picture)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    [[nodiscard]] double opacity() const { return m_opacity; }
    void setOpacity(double opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    double m_opacity = 1;
};

} // namespace

bool BandDetail::isEditorOpen() const
{
    return m_state && m_index && m_state->editingBands().count(*m_index) && m_state->editTarget(*m_index);
}

void BandDetail::measureEditor()
{
    if (!m_editor || !m_editorFrame)
        return;
    const int w = m_editorFrame->width() > 0 ? m_editorFrame->width() : width();
    const int h = m_editor->hasHeightForWidth() ? m_editor->heightForWidth(w) : m_editor->sizeHint().height();
    m_editor->setGeometry(0, 0, w, h);
    // One height for every band's editor; the frame follows it.
    if (h > 1 && m_state)
        m_state->setMeasuredEditorHeight(h);
}

void BandDetail::orderTabs()
{
    if (!m_editor)
        return;
    // The controls row reads first on the screen, its actions last in it,
    // and the editor under them: Tab goes the same way.
    QList<QWidget*> stops;
    for (const EditorStop s : {EditorStop::space, EditorStop::picker, EditorStop::panel, EditorStop::remove})
        if (DetailStop* control = stop(s))
            stops << control;
    for (int i = 0; i < m_actions->layout()->count(); ++i)
        if (QWidget* w = m_actions->layout()->itemAt(i)->widget(); w && (w->focusPolicy() & Qt::TabFocus))
            stops << w;
    stops << m_editor->tabStops();
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void BandDetail::refreshSections()
{
    const bool open = isEditorOpen();
    // Moving the actions relays the whole detail out: only when the editor opens or closes.
    if (m_sectionsOpen == open) {
        m_column->setFixedWidth(m_state ? int(m_state->valuesAreaWidth()) : 220);
        refreshActions();
        refreshControls();
        return;
    }
    m_sectionsOpen = open;
    endClosing();
    endOpening();
    // The section fades in while the editor grows, unless the desktop asks for less motion.
    const bool fadesIn = open && isVisible() && !ViewEnvironment::reduceMotion();
    // The layout eases to the closed editor unless the desktop asks for less motion.
    const bool fades = !open && m_editorFrame && m_editorFrame->height() > 0 && isVisible() &&
                       !ViewEnvironment::reduceMotion();
    const int before = fades ? naturalHeight() : 0;
    QPixmap picture;
    QRect where;
    if (fades) {
        picture = m_editorFrame->grab();
        where = QRect(m_editorFrame->mapTo(this, QPoint()), m_editorFrame->size());
    }
    // The actions sit under the values while closed, at the end of the controls row while open.
    if (open) {
        m_closedActions->hide();
        m_controlsRow->addWidget(m_actions);
        m_actions->layout()->setContentsMargins(0, 0, 0, 0);
        if (!m_editor && m_state && m_index) {
            // The editor keeps its natural height in a frame that grows from nothing to it.
            m_editorFrame = new QWidget(m_section);
            m_editor = new BandEditor(*m_state, *m_index, m_color, m_editorFrame);
            m_editor->installEventFilter(this);
            m_editorFrame->installEventFilter(this);
            m_sectionLayout->addWidget(m_editorFrame);
            m_grow = new GrowsInFromNothing(m_editorFrame, m_state->measuredEditorHeight(), growSeconds);
            measureEditor();
            m_grow->appear();
        }
        m_section->show();
    } else {
        m_closedActionsLayout->addWidget(m_actions);
        m_actions->layout()->setContentsMargins(16 - int(DetailStop::ringRoom), 14 - int(DetailStop::ringRoom),
                                                14 - int(DetailStop::ringRoom), 16 - int(DetailStop::ringRoom));
        m_closedActions->show();
        m_section->hide();
        delete m_editorFrame;
        m_editorFrame = nullptr;
        m_editor = nullptr;
        m_grow = nullptr;
    }
    m_actions->show();
    m_column->setFixedWidth(m_state ? int(m_state->valuesAreaWidth()) : 220);
    refreshActions();
    refreshControls();
    orderTabs();
    if (fades)
        beginClosing(before, picture, where);
    if (fadesIn) {
        // The detail paints itself while its section fades in: a picture of
        // it would be stale at every frame.
        HeldPicture::release(this);
        auto* opacity = new OpacityEffect(m_section);
        opacity->setOpacity(0);
        m_section->setGraphicsEffect(opacity);
        m_opening->jump(0);
        m_opening->easeTo(1, growSeconds);
    }
}

void BandDetail::openingStep()
{
    HeldPicture::release(this);
    auto* opacity = qobject_cast<QGraphicsOpacityEffect*>(m_section->graphicsEffect());
    if (!opacity)
        return;
    const double shown = m_opening->shown();
    // Settled: the effect goes, so the section draws directly again.
    if (shown >= 1 && !m_opening->isEasing())
        m_section->setGraphicsEffect(nullptr);
    else
        opacity->setOpacity(std::clamp(shown, 0.0, 1.0));
}

void BandDetail::endOpening()
{
    m_opening->jump(1);
    m_section->setGraphicsEffect(nullptr);
}

std::optional<double> BandDetail::sectionFade() const
{
    const auto* opacity = qobject_cast<const QGraphicsOpacityEffect*>(m_section->graphicsEffect());
    if (!opacity)
        return std::nullopt;
    return opacity->opacity();
}

void BandDetail::beginClosing(int before, const QPixmap& picture, const QRect& where)
{
    const int room = before - naturalHeight();
    if (room <= 0)
        return;
    // The picture sits in the room the detail gives back, which shrinks from below.
    auto* ghost = new FadingEditor(picture, this);
    ghost->setGeometry(where.x(), before - room, where.width(), where.height());
    ghost->show();
    ghost->raise();
    m_fading = ghost;
    m_closingFrom = room;
    m_closing->jump(room);
    m_closing->easeTo(0, growSeconds);
}

int BandDetail::naturalHeight()
{
    layout()->invalidate();
    return hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height();
}

void BandDetail::closingStep()
{
    HeldPicture::release(this);
    const double shown = m_closing->shown();
    m_closingRoom->setFixedHeight(int(std::lround(shown)));
    if (auto* ghost = static_cast<FadingEditor*>(m_fading.data()))
        ghost->setOpacity(m_closingFrom > 0 ? std::clamp(shown / m_closingFrom, 0.0, 1.0) : 0);
    if (shown <= 0)
        delete m_fading.data();
}

void BandDetail::endClosing()
{
    m_closing->jump(0);
    delete m_fading.data();
}

std::optional<double> BandDetail::editorFade() const
{
    if (!m_fading)
        return std::nullopt;
    return static_cast<const FadingEditor*>(m_fading.data())->opacity();
}
