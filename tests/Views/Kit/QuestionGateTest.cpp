// Nothing acts under a question: what waits runs once it is answered, in
// order, and a drop over a window it holds lands nowhere.
#include "Views/Kit/Drops/DropRouter.h"
#include "Views/Kit/Windows/QuestionGate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

// Runs `whileUp` under a modal question, in its own loop, then answers it.
void underAQuestion(const std::function<void(QDialog&)>& whileUp)
{
    QDialog question;
    // Queued before exec, the timer fires only when the dialog's own loop is running, so whileUp
    // finds the question up. The reject ends that loop, and the function returns with the question
    // answered.
    QTimer::singleShot(0, &question, [&question, whileUp] {
        whileUp(question);
        question.reject();
    });
    question.exec();
}

} // namespace

TEST(QuestionGate, WhatWaitsRunsInOrderOnceTheQuestionIsAnswered)
{
    QStringList ran;
    QuestionGate::whenAnswered(qApp, [&ran] { ran << QStringLiteral("at once"); });
    EXPECT_EQ(ran, QStringList{QStringLiteral("at once")}) << "nothing up: it runs now";
    EXPECT_FALSE(QuestionGate::isUp());

    // Serves as the context of one waiting call and is destroyed while the question is up, so that
    // call must be dropped.
    auto gone = std::make_unique<QObject>();
    bool upInside = false;
    qsizetype ranUnder = -1;
    underAQuestion([&](QDialog&) {
        upInside = QuestionGate::isUp();
        QuestionGate::whenAnswered(qApp, [&ran] { ran << QStringLiteral("first"); });
        QuestionGate::whenAnswered(gone.get(), [&ran] { ran << QStringLiteral("gone"); });
        QuestionGate::whenAnswered(qApp, [&ran] { ran << QStringLiteral("second"); });
        // Gives a call that does not wait properly the chance to run too early; the count read
        // next must still be 1, from the "at once" entry.
        QCoreApplication::processEvents();
        ranUnder = ran.size();
        gone.reset();
    });
    EXPECT_TRUE(upInside);
    EXPECT_EQ(ranUnder, 1) << "something ran under the question";
    // The waiting calls may need turns of the event loop after the answer, so it gets up to five,
    // ending early at three entries. Had "gone" run, it would stand in the list and fail the
    // comparison.
    for (int i = 0; i < 5 && ran.size() < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("at once"), QStringLiteral("first"), QStringLiteral("second")}));
}

TEST(QuestionGate, ADropOverAWindowTheQuestionHoldsLandsNowhere)
{
    QWidget window;
    window.resize(200, 200);
    bool performed = false;
    DropZone zone;
    zone.role = DropZone::Role::window;
    // The zone takes whatever is dragged and its perform reports success, so a refusal below can
    // only come from the question.
    zone.classify = [](const DragInfo&) { return DropZone::Kind::file; };
    zone.operation = [](const DragInfo&) { return Qt::CopyAction; };
    zone.perform = [&performed](DropZone::Kind, const DragInfo&) { return performed = true; };
    DropRouter& router = DropRouter::on(&window);
    router.add(&window, zone);
    window.show();

    // Both start at the opposite of what is expected, so the checks fail if the body under the
    // question never runs.
    Qt::DropAction offered = Qt::CopyAction;
    bool dropped = true;
    underAQuestion([&](QDialog& question) {
        EXPECT_TRUE(QuestionGate::holds(&window));
        EXPECT_FALSE(QuestionGate::holds(&question)) << "the question itself takes input";
        offered = router.move(QPoint(50, 50), DragInfo{});
        dropped = router.drop(QPoint(50, 50), DragInfo{});
    });
    EXPECT_EQ(offered, Qt::IgnoreAction);
    EXPECT_FALSE(dropped);
    EXPECT_FALSE(performed);

    // The same drop at the same point now succeeds, which shows that the zone was set up to
    // receive it all along.
    EXPECT_TRUE(router.drop(QPoint(50, 50), DragInfo{})) << "answered, the window takes drops again";
    EXPECT_TRUE(performed);
}
