#pragma once

#include "Model/PictureZoom.h"

#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <optional>

class AppState;
class EmphasisSegments;
class PicturePan;
class PicturePins;
class QAbstractButton;
class QScrollArea;
class StepGroup;
class TextLine;
class TextPill;
class WindowKeys;

// The content of a workspace's own picture window: a header (close, the word
// PICTURE, the picture's name, the seal), the picture with its pins at a zoom
// level in a scroll area that pans, and a footer (emphasis, pin count, Done,
// a hint, the zoom). Ctrl+=, Ctrl++, Ctrl+- and Ctrl+0 zoom, in this window
// ahead of the menus' keys; a zoom change keeps the point at the centre of
// the view in the centre.
class PictureWindow : public QWidget {
    Q_OBJECT
public:
    explicit PictureWindow(AppState& state, QWidget* parent = nullptr);
    ~PictureWindow() override;

    // The picture's area for `zoom`, a picture of `pixels` and the space `available`.
    [[nodiscard]] static QSizeF size(PictureZoom zoom, QSizeF pixels, QSizeF available);

    [[nodiscard]] PictureZoom zoom() const { return m_zoom; }
    void setZoom(PictureZoom zoom);

    // The window title: the palette's name, and " — " and the picture's name.
    [[nodiscard]] QString title() const;
    [[nodiscard]] static QString hint();

    [[nodiscard]] QScrollArea* scrollArea() const { return m_scroll; }
    [[nodiscard]] PicturePins* pins() const { return m_pins; }
    [[nodiscard]] PicturePan* pan() const { return m_pan; }
    [[nodiscard]] QAbstractButton* closeButton() const { return m_close; }
    [[nodiscard]] TextLine* nameLine() const { return m_name; }
    [[nodiscard]] QWidget* footer() const { return m_footer; }
    [[nodiscard]] StepGroup* count() const { return m_count; }
    [[nodiscard]] TextLine* countLine() const { return m_countText; }
    [[nodiscard]] StepGroup* zoomGroup() const { return m_zoomGroup; }
    [[nodiscard]] TextPill* zoomMenu() const { return m_zoomMenu; }
    [[nodiscard]] TextPill* done() const { return m_done; }
    [[nodiscard]] EmphasisSegments* emphasis() const { return m_emphasis; }
    [[nodiscard]] WindowKeys* keys() const { return m_keys; }

public slots:
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOutPicture();
    void recentre(QPointF anchor);
    void openZoomMenu();
    void step(int n);
    void applyTypeSize();

    AppState& m_state;
    PictureZoom m_zoom = PictureZoom::fit;
    QAbstractButton* m_close = nullptr;
    TextLine* m_word = nullptr;
    TextLine* m_name = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_canvas = nullptr;
    PicturePins* m_pins = nullptr;
    PicturePan* m_pan = nullptr;
    QWidget* m_footer = nullptr;
    EmphasisSegments* m_emphasis = nullptr;
    StepGroup* m_count = nullptr;
    TextLine* m_countText = nullptr;
    TextPill* m_done = nullptr;
    TextLine* m_hint = nullptr;
    StepGroup* m_zoomGroup = nullptr;
    TextPill* m_zoomMenu = nullptr;
    WindowKeys* m_keys = nullptr;
};
