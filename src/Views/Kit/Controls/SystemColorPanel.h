#pragma once

#include "Model/TvColor.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QColor;
class QColorDialog;

// The desktop's colour dialog as a shared, non-modal panel. present() shows
// it on a colour and sends every colour the user then picks there to the
// given handler (the previous handler is dropped); show() brings it back with
// the last handler still listening. The exact colour is kept here, never in
// the dialog: the dialog works in 8-bit sRGB, so presenting never rounds the
// caller's colour, and the dialog is set with its signals blocked (it would
// report that as the user's change).
class SystemColorPanel : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const TvColor&)>;

    static SystemColorPanel& shared();
    ~SystemColorPanel() override;

    void present(const TvColor& colour, Handler onChange);
    // Shows the panel without a new colour or handler ("Show System Colours").
    void show();
    // The colour presented or last picked, exact.
    [[nodiscard]] const std::optional<TvColor>& colour() const { return m_colour; }
    // The dialog, made on first use.
    QColorDialog* dialog();

    // What a colour picked in the dialog becomes: 8-bit sRGB and alpha.
    static TvColor fromDialog(const QColor& colour);

private:
    explicit SystemColorPanel(QObject* parent);
    void changed(const QColor& colour);

    Handler m_onChange;
    std::optional<TvColor> m_colour;
    QPointer<QColorDialog> m_dialog;
};
