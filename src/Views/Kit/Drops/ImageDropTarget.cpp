/*
 * Keeps an overlay in step with two AppState flags. Either flag's change signal leads to refresh,
 * which sets the fade's target, and the fade's value then drives the overlay's opacity and
 * visibility. The object is a child of the content widget and goes with it, while the AppState is
 * held by reference and must outlive it.
 */
#include "Views/Kit/Drops/ImageDropTarget.h"

#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Drops/DropInvitation.h"
#include "Views/Kit/Motion/OpacityEffect.h"
#include "Workspace/AppState.h"

#include <QEvent>
#include <QWidget>

ImageDropTarget::ImageDropTarget(AppState& state, QWidget* content)
    : QObject(content), m_state(state), m_content(content)
{
    content->installEventFilter(this);
    m_invitation = new DropInvitation(content);
    m_invitation->setGeometry(content->rect());
    m_opacity = new OpacityEffect(m_invitation);
    m_opacity->setOpacity(0);
    m_invitation->setGraphicsEffect(m_opacity);
    m_invitation->hide();
    m_fade = new Fade(m_invitation, 0.12, 0);
    connect(m_fade, &Fade::valueChanged, this, [this] {
        m_opacity->setOpacity(m_fade->value());
        // Shown while either number is above zero: value 0 with target 1 starts the fade in, value
        // 0.4 with target 0 keeps fading out, and 0 with 0 hides it.
        m_invitation->setVisible(m_fade->value() > 0 || m_fade->target() > 0);
        if (m_invitation->isVisible())
            m_invitation->raise();
    });
    connect(&state, &AppState::fileIsOverChanged, this, &ImageDropTarget::refresh);
    connect(&state, &AppState::draggingPaletteOutChanged, this, &ImageDropTarget::refresh);
    // Picks up flags that were already set before the signals were connected.
    refresh();
}

bool ImageDropTarget::invitationShows() const
{
    return m_state.fileIsOver() && !m_state.draggingPaletteOut();
}

void ImageDropTarget::refresh()
{
    // Reduce motion is read each time: the fade then lands at once.
    m_fade->setTarget(invitationShows() ? 1 : 0);
}

bool ImageDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        m_invitation->setGeometry(m_content->rect());
    // Returning false lets the content widget handle its own resize as well.
    return false;
}
