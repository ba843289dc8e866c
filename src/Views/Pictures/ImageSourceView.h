#pragma once

#include <QWidget>

class AppState;
class EmphasisSegments;
class PicturePins;
class StepGroup;
class TextLine;
class TextPill;

// The picture panel of a workspace window building its palette from a
// picture: the picture with its pins, a caption row (name, share of the
// window, Enlarge or Show here, Replace, Done) and the emphasis and count of
// the colours taken. With the picture's own window open only the caption row
// stays.
class ImageSourceView : public QWidget {
    Q_OBJECT
public:
    explicit ImageSourceView(AppState& state, QWidget* parent = nullptr);

    [[nodiscard]] PicturePins* pins() const { return m_pins; }
    [[nodiscard]] TextLine* nameLine() const { return m_name; }
    [[nodiscard]] TextPill* shareMenu() const { return m_share; }
    [[nodiscard]] TextPill* enlarge() const { return m_enlarge; }
    [[nodiscard]] TextPill* replace() const { return m_replace; }
    [[nodiscard]] TextPill* done() const { return m_done; }
    [[nodiscard]] EmphasisSegments* emphasis() const { return m_emphasis; }
    [[nodiscard]] StepGroup* count() const { return m_count; }
    [[nodiscard]] TextLine* countLine() const { return m_countText; }
    [[nodiscard]] QWidget* controlsRow() const { return m_controls; }

    // The items of the share menu: title, current.
    [[nodiscard]] static std::vector<std::pair<QString, bool>> shareItems();

    [[nodiscard]] QSize sizeHint() const override;

public slots:
    void refresh();

private:
    void openShareMenu();
    void applyTypeSize();

    AppState& m_state;
    PicturePins* m_pins = nullptr;
    QWidget* m_caption = nullptr;
    TextLine* m_name = nullptr;
    TextPill* m_share = nullptr;
    TextPill* m_enlarge = nullptr;
    TextPill* m_replace = nullptr;
    TextPill* m_done = nullptr;
    QWidget* m_controls = nullptr;
    EmphasisSegments* m_emphasis = nullptr;
    StepGroup* m_count = nullptr;
    TextLine* m_countText = nullptr;
};
