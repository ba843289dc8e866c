#pragma once

#include <QObject>
#include <QPointer>

class AppState;
class DropInvitation;
class Fade;
class QGraphicsOpacityEffect;
class QWidget;

// The invitation laid over a workspace window's whole content while a file
// it can open is dragged over the window (the window's drop zones set
// AppState::fileIsOver, after the dropped-file test), never while the window
// drags its own palette out. It fades in and out over 0.12 s.
class ImageDropTarget : public QObject {
    Q_OBJECT
public:
    ImageDropTarget(AppState& state, QWidget* content);

    [[nodiscard]] DropInvitation* invitation() const { return m_invitation; }
    [[nodiscard]] bool invitationShows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    AppState& m_state;
    QPointer<QWidget> m_content;
    DropInvitation* m_invitation = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    Fade* m_fade = nullptr;
};
