#pragma once

#include "Services/Vision.h"
#include "Views/Kit/Controls/ClosureMenu.h"

#include <QAbstractButton>
#include <QWidget>

class BenchView;
class CloseDot;
class GlyphButton;
class TextLine;
class WindowDragHandle;

// The Bench window's top band: the close dot, the two-word title, the sample
// button (a screen pick staged on the Bench), the vision button with its menu
// of simulations, and the status text; an empty part moves the window.
class BenchHeader : public QWidget {
    Q_OBJECT
public:
    BenchHeader(BenchView& view, QWidget* parent = nullptr);

    // The vision menu's items, the current simulation checked.
    [[nodiscard]] static std::vector<ClosureMenu::Item> visionMenuItems(Vision current,
                                                                        std::function<void(Vision)> choose);

    [[nodiscard]] CloseDot* closeDot() const { return m_close; }
    [[nodiscard]] GlyphButton* sampleButton() const { return m_sample; }
    [[nodiscard]] QAbstractButton* visionButton() const { return m_vision; }
    [[nodiscard]] TextLine* status() const { return m_status; }
    // The vision button's word (empty with typical vision).
    [[nodiscard]] QString visionWord() const;

    // Starts a screen pick; its colour is staged on the Bench.
    void sample();
    void popUpVisionMenu();

    [[nodiscard]] TextLine* titleMark() const { return m_mark; }
    [[nodiscard]] TextLine* titleWord() const { return m_word; }
    // Any width: the title gives way (word first, then mark) so the status stays whole.
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitTitle();
    void refresh();
    void refreshFonts();

    BenchView& m_view;
    WindowDragHandle* m_handle;
    CloseDot* m_close;
    TextLine* m_mark;
    TextLine* m_word;
    GlyphButton* m_sample;
    QAbstractButton* m_vision;
    TextLine* m_status;
};
