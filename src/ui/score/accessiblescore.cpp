#include "ui/score/accessiblescore.h"

#include <QAccessible>
#include <QCoreApplication>
#include <map>

#include "ui/score/notenaming.h"
#include "ui/score/scoreview.h"
#include "ui/score/scorewords.h"

namespace {
constexpr int listindex = -2;  // the list of bars
constexpr int barindex = -1;   // a bar itself

// The list of bars, a bar, or one of its events, found through the view each time it is
// asked, so that it reads the score as it is now.
class ScoreItem : public QAccessibleInterface {
public:
    ScoreItem(ScoreView* view, std::size_t bar, int index) : view_(view), bar_(bar), index_(index) {}
    std::size_t bar() const { return bar_; }
    int index() const { return index_; }

    bool isValid() const override {
        if (!view_) return false;
        if (index_ == listindex) return true;
        if (bar_ >= view_->score().score.bars.size()) return false;
        return index_ == barindex || std::size_t(index_) < view_->score().score.bars[bar_].size();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->windowHandle() : nullptr; }
    AccessibleScore* score() const {
        return static_cast<AccessibleScore*>(QAccessible::queryAccessibleInterface(view_));
    }
    QAccessibleInterface* parent() const override {
        if (index_ == listindex) return score();
        return index_ == barindex ? score()->listitem() : score()->baritem(bar_);
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        return index_ == listindex ? score()->baritem(std::size_t(index))
                                   : score()->eventitem(bar_, std::size_t(index));
    }
    int childCount() const override {
        if (!isValid()) return 0;
        if (index_ == listindex) return int(view_->score().score.bars.size());
        return index_ == barindex ? int(view_->score().score.bars[bar_].size()) : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* each = dynamic_cast<const ScoreItem*>(child);
        if (!each || !each->isValid()) return -1;
        if (index_ == listindex) return each->index_ == barindex ? int(each->bar_) : -1;
        return index_ == barindex && each->bar_ == bar_ && each->index_ >= 0 ? each->index_ : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !isValid()) return {};
        const EngravedScore& engraved = view_->score();
        if (index_ == listindex) return QCoreApplication::translate("ScoreView", "Bars");
        if (index_ == barindex) return scorewords::bar(engraved, bar_, usernaming());
        return scorewords::event(engraved.score.bars[bar_][std::size_t(index_)], usernaming());
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect shown = index_ == listindex  ? view_->viewport()->rect()
                            : index_ == barindex ? view_->barrect(bar_)
                                                 : view_->eventrect({bar_, std::size_t(index_)});
        return QRect(view_->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override {
        return index_ == listindex ? QAccessible::List : QAccessible::ListItem;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (index_ == listindex) {
            state.focusable = true;
            return state;
        }
        state.focusable = state.selectable = true;
        if (view_ && view_->currentbar() == bar_ &&
            (index_ == barindex || std::size_t(index_) == view_->currentevent())) {
            state.selected = true;
            state.focused = view_->hasFocus() && (index_ >= 0) == view_->onevent();
        }
        return state;
    }

private:
    QPointer<ScoreView> view_;
    std::size_t bar_;
    int index_;
};

// The items made so far, by view, bar and event.
std::map<std::tuple<const ScoreView*, std::size_t, int>, QAccessible::Id>& registered() {
    static std::map<std::tuple<const ScoreView*, std::size_t, int>, QAccessible::Id> items;
    return items;
}

QAccessibleInterface* item(ScoreView* view, std::size_t bar, int index) {
    auto& items = registered();
    const auto key = std::make_tuple(view, bar, index);
    auto found = items.find(key);
    if (found == items.end())
        found = items.emplace(key, QAccessible::registerAccessibleInterface(new ScoreItem(view, bar, index)))
                    .first;
    return QAccessible::accessibleInterface(found->second);
}

QAccessibleInterface* scorefactory(const QString& className, QObject* object) {
    if (className == QLatin1String("ScoreView")) return new AccessibleScore(static_cast<ScoreView*>(object));
    return nullptr;
}
}  // namespace

AccessibleScore::AccessibleScore(ScoreView* view) : QAccessibleWidget(view, QAccessible::Window) {}

AccessibleScore::~AccessibleScore() {
    auto& items = registered();
    for (auto it = items.begin(); it != items.end();) {
        if (std::get<0>(it->first) == widget()) {
            QAccessible::deleteAccessibleInterface(it->second);
            it = items.erase(it);
        } else {
            ++it;
        }
    }
}

void AccessibleScore::install() {
    static const bool installed = [] {
        QAccessible::installFactory(scorefactory);
        return true;
    }();
    (void)installed;
}

ScoreView* AccessibleScore::view() const { return static_cast<ScoreView*>(widget()); }

int AccessibleScore::childCount() const { return 1; }

QAccessibleInterface* AccessibleScore::child(int index) const { return index == 0 ? listitem() : nullptr; }

int AccessibleScore::indexOfChild(const QAccessibleInterface* child) const {
    return child == listitem() ? 0 : -1;
}

QAccessibleInterface* AccessibleScore::focusChild() const {
    if (!view()->hasFocus() || childCount() == 0) return nullptr;
    return view()->onevent() ? eventitem(view()->currentbar(), view()->currentevent())
                             : baritem(view()->currentbar());
}

QAccessibleInterface* AccessibleScore::childAt(int, int) const { return nullptr; }

QAccessibleInterface* AccessibleScore::listitem() const { return item(view(), 0, listindex); }

QAccessibleInterface* AccessibleScore::baritem(std::size_t bar) const { return item(view(), bar, barindex); }

QAccessibleInterface* AccessibleScore::eventitem(std::size_t bar, std::size_t index) const {
    return item(view(), bar, int(index));
}
