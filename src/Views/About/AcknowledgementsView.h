#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class CloseDot;
class QScrollArea;

// The Acknowledgements window's content: every outside work the program ships
// or links, with its author, its use, its licence and the licence's full
// text, in a list that scrolls once it is taller than the screen allows.
class AcknowledgementsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentWidth = 560;
    static constexpr int sideInset = 34;
    static constexpr int endInset = 22;

    struct Credit {
        QString name;
        QString by;
        QString role;
        QString licence;
        QString file; // base name of the licence text in the resources
    };
    static const std::vector<Credit>& credits();

    // The licence text: <root>Licences/<file>.txt, else <root><file>.txt;
    // none when missing, unreadable or not valid UTF-8.
    static std::optional<QString> text(const Credit& credit, const QString& root = QStringLiteral(":/"));
    // Strict UTF-8: none for any invalid sequence.
    static std::optional<QString> decodeUtf8(const QByteArray& bytes);
    // The list's greatest height: the main screen's visible height less 150,
    // floored; 550 without a screen.
    static int listCap(std::optional<double> visibleHeight);

    // `root` where the licence texts are looked up; `visibleHeight` of the main
    // screen (none: asked of the screen).
    explicit AcknowledgementsView(QWidget* parent = nullptr, const QString& root = QStringLiteral(":/"),
                                  std::optional<std::optional<double>> visibleHeight = std::nullopt);

    [[nodiscard]] CloseDot* closeDot() const { return m_close; }
    [[nodiscard]] QScrollArea* list() const { return m_list; }
    [[nodiscard]] int contentHeight() const { return m_contentHeight; }
    // Reports the list's laid-out height; heights of 1 pt or less are ignored.
    void setContentHeight(int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CloseDot* m_close = nullptr;
    QScrollArea* m_list = nullptr;
    int m_cap = 550;
    int m_contentHeight = 0;
};
