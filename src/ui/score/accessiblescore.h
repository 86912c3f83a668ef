#pragma once

#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QPointer>

class ScoreView;

// The score window as a screen reader meets it: a window holding a list of bars, each bar an
// item read as its notes and rests in words, each note or rest an item of its bar. The items
// are made when first asked for and live as long as the window.
class AccessibleScore : public QAccessibleWidget {
public:
    explicit AccessibleScore(ScoreView* view);
    ~AccessibleScore() override;

    // Makes every ScoreView one of these. Once per program.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // The list of bars, the item of a bar, or of an event (`index` of the bar's events), each
    // registered once.
    QAccessibleInterface* listitem() const;
    QAccessibleInterface* baritem(std::size_t bar) const;
    QAccessibleInterface* eventitem(std::size_t bar, std::size_t index) const;
    ScoreView* view() const;
};
