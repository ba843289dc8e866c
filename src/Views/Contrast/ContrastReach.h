#pragma once

#include "Contrast/ContrastBoard.h"
#include "Views/Contrast/ContrastViewState.h"

#include <QList>
#include <QWidget>

#include <optional>

class AppState;
class ContrastView;
class QVBoxLayout;

// Reach: what it takes for the pair to reach the chosen target. The smallest
// lightness change of the ground, of the text, and the cheapest colour
// already to hand, each ready to apply (and, for a moved colour, to replace
// in or add to a palette); a sentence for each side no lightness can help.
class ContrastReach : public QWidget {
    Q_OBJECT
public:
    explicit ContrastReach(ContrastView& view, QWidget* parent = nullptr);

    using Side = ContrastViewState::Side;
    struct Route {
        QString id; // "ground", "text" or "palette"
        QString title;
        Side role = Side::ground;
        TvColor before;
        TvColor after;
        double ratio = 1;
        double cost = 0;
        bool eased = false;
        bool fromPalette = false;
    };
    struct Result {
        QList<Route> found;
        QStringList missing;
    };

    // The ratio the board's target asks for the specimen's type.
    [[nodiscard]] static double need(const ContrastBoard& board);
    // The search; `toHand` is the held colours then the current workspace's swatches.
    [[nodiscard]] static Result routes(const TvColor& text, const TvColor& ground, double need,
                                       const QList<TvColor>& toHand);
    // The held colours, then the current workspace's swatches.
    [[nodiscard]] static QList<TvColor> coloursToHand(const ContrastBoard& board);
    // The index of the smallest route when there are two or more.
    [[nodiscard]] static std::optional<qsizetype> smallest(const QList<Route>& found);
    [[nodiscard]] static QString figures(const Route& route);
    static void apply(ContrastBoard& board, const Route& route);
    static void replace(ContrastBoard& board, const Route& route, AppState& workspace);

    [[nodiscard]] const Result& shown() const { return m_result; }
    [[nodiscard]] bool reached() const { return m_reached; }
    [[nodiscard]] QList<QWidget*> rows() const { return m_rows; }

    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void popUpRouteMenu(const Route& route);

    ContrastView& m_view;
    ContrastBoard& m_board;
    QWidget* m_target;
    QVBoxLayout* m_list;
    QList<QWidget*> m_rows;
    Result m_result;
    bool m_reached = false;
};
