// List boxes, combo boxes and scroll bars of the form run time.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <algorithm>
#include <climits>
#include <memory>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "platform/forms/forms_internal.h"
#include "platform/forms/qt_bridge.h"
#include "platform/forms/text_widths.h"

namespace pix::forms {

namespace {

// The role an item's bytes are kept in when Qt cannot show them as they are.
constexpr int kBytesRole = Qt::UserRole + 1;

// Draws list lines, those holding tabs at the list's tab stops. Every line
// of a list gets one size: the height of a line and the width of the widest
// line, which the list keeps up to date as lines come and go (see
// LineWidths). Qt then lays out a list of any length without asking each
// line for its size, and scrolls it sideways as far as its widest line.
class LineDelegate : public QStyledItemDelegate {
public:
    LineDelegate(QObject* parent, std::vector<int> stops, std::function<int()> widest)
        : QStyledItemDelegate(parent), stops_(std::move(stops)), widest_(std::move(widest)) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (stops_.empty()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QString text = opt.text;
        opt.text.clear();
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
        QTextOption to(Qt::AlignLeft | Qt::AlignVCenter);
        QList<QTextOption::Tab> tabs;
        for (int x : stops_) tabs.append(QTextOption::Tab(x, QTextOption::LeftTab));
        // Past the last stop, tabs keep its spacing.
        const int step = StopStep();
        for (int i = 1; step > 0 && i <= 8; ++i)
            tabs.append(QTextOption::Tab(stops_.back() + i * step, QTextOption::LeftTab));
        to.setTabs(tabs);
        to.setWrapMode(QTextOption::NoWrap);
        // Inside the margins the style keeps around an item's text, as a
        // line without tabs is drawn: clear of the list's border.
        const int margin = TextMargin(w);
        QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w).adjusted(margin, 0, -margin, 0);
        p->save();
        p->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // Stops count from where the text starts.
        p->drawText(QRectF(r.left(), r.top(), r.width(), r.height()), text, to);
        p->restore();
    }

    // The size of every line: as high as the line asked about, as wide as
    // the widest line, whose text is measured as it is drawn (at the stops,
    // not as plain text with its tabs), so that a list shows a horizontal
    // scroll bar only for a line that runs past its edge.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const int widest = widest_ ? widest_() : 0;
        if (stops_.empty()) {
            // The style's margins and tick box around the widest text.
            size.setWidth(size.width() - QFontMetrics(opt.font).horizontalAdvance(opt.text) + widest);
            return size;
        }
        // The margins left and right of the text.
        size.setWidth(widest + 2 * TextMargin(opt.widget));
        return size;
    }

    const std::vector<int>& Stops() const { return stops_; }

    // The width of a line's text as drawn.
    int TextWidth(TextWidths& widths, QStringView text) const {
        if (stops_.empty()) return widths.Width(text);
        int x = 0;
        for (qsizetype from = 0;;) {
            const qsizetype tab = text.indexOf(u'\t', from);
            x += widths.Width(text.sliced(from, (tab < 0 ? text.size() : tab) - from));
            if (tab < 0) return x;
            x = NextStop(x);
            from = tab + 1;
        }
    }

private:
    // The room the style leaves between an item's edge and its text.
    static int TextMargin(const QWidget* w) {
        const QStyle* style = w ? w->style() : QApplication::style();
        return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    }
    int StopStep() const {
        return stops_.size() > 1 ? stops_.back() - stops_[stops_.size() - 2] : (stops_.empty() ? 0 : stops_.back());
    }
    // The first stop right of x (past the last one, at its spacing).
    int NextStop(int x) const {
        for (int stop : stops_)
            if (stop > x) return stop;
        const int step = StopStep();
        if (step <= 0) return x;
        int stop = stops_.back();
        while (stop <= x) stop += step;
        return stop;
    }
    std::vector<int> stops_;
    std::function<int()> widest_;
};

}  // namespace

// The list widget of a ListBox: reports presses, carries a manual drag
// to another list box of the same window, and keeps the width of each of
// its lines and of the widest, measured once per line as lines are added,
// changed or removed.
class ListWidget : public QListWidget {
public:
    ListBox* owner = nullptr;
    bool dragging = false;
    bool checkBoxes = false;  // lines added get a tick box
    // What is moving the current item now (the user's input being handled).
    ListBox::Mover mover = ListBox::Mover::Program;

    ListWidget() {
        setUniformItemSizes(true);
        SetStops({});
        QAbstractItemModel* m = model();
        QObject::connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
            std::vector<int> added;
            added.reserve(static_cast<size_t>(last - first + 1));
            for (int r = first; r <= last; ++r) added.push_back(Measure(r));
            widths_.insert(widths_.begin() + first, added.begin(), added.end());
            for (int w : added) ++counts_[w];
        });
        QObject::connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                         [this](const QModelIndex&, int first, int last) {
                             for (int r = first; r <= last && static_cast<size_t>(r) < widths_.size(); ++r) Forget(widths_[r]);
                             const auto end = std::min<size_t>(static_cast<size_t>(last) + 1, widths_.size());
                             widths_.erase(widths_.begin() + first, widths_.begin() + static_cast<ptrdiff_t>(end));
                         });
        QObject::connect(m, &QAbstractItemModel::dataChanged, this,
                         [this](const QModelIndex& tl, const QModelIndex& br, const QList<int>& roles) {
                             if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole)) return;
                             const int before = Widest();
                             for (int r = tl.row(); r <= br.row() && static_cast<size_t>(r) < widths_.size(); ++r) {
                                 Forget(widths_[r]);
                                 widths_[r] = Measure(r);
                                 ++counts_[widths_[r]];
                             }
                             if (Widest() != before) scheduleDelayedItemsLayout();
                         });
        // A reset, a sort or a move: every line again.
        QObject::connect(m, &QAbstractItemModel::modelReset, this, [this] { MeasureAll(); });
        QObject::connect(m, &QAbstractItemModel::layoutChanged, this, [this] { MeasureAll(); });
        QObject::connect(m, &QAbstractItemModel::rowsMoved, this, [this] { MeasureAll(); });
    }

    // The model goes after this part of the widget: it reports nothing more.
    ~ListWidget() override {
        if (QAbstractItemModel* m = model()) m->disconnect(this);
    }

    // Draws lines with tabs at these stops (none: plain lines); every line
    // is measured again.
    void SetStops(std::vector<int> stops) {
        QAbstractItemDelegate* old = itemDelegate();
        delegate_ = new LineDelegate(this, std::move(stops), [this] { return Widest(); });
        setItemDelegate(delegate_);
        if (old && old->parent() == this) old->deleteLater();
        MeasureAll();
    }

    int Widest() const { return counts_.empty() ? 0 : counts_.rbegin()->first; }
    const std::vector<int>& Stops() const { return delegate_->Stops(); }

protected:
    void changeEvent(QEvent* e) override {
        QListWidget::changeEvent(e);
        if (e->type() == QEvent::FontChange) MeasureAll();
    }
    // The user's input, with what it moves the current item by.
    template <typename Fn>
    void MovingBy(ListBox::Mover m, Fn&& handle) {
        const ListBox::Mover before = mover;
        mover = m;
        handle();
        mover = before;
    }
    void keyPressEvent(QKeyEvent* e) override {
        MovingBy(ListBox::Mover::Key, [&] { QListWidget::keyPressEvent(e); });
    }
    // The keyboard's focus coming to a list without a current item makes its
    // first line current, as the keys would.
    void focusInEvent(QFocusEvent* e) override {
        MovingBy(ListBox::Mover::Key, [&] { QListWidget::focusInEvent(e); });
    }
    void mousePressEvent(QMouseEvent* e) override {
        dragging = false;
        MovingBy(ListBox::Mover::Mouse, [&] { QListWidget::mousePressEvent(e); });
        if (owner && owner->MouseDown) {
            const QPointF p = e->position();
            const int button = ButtonOf(e->button()), shift = ShiftStateOf(e->modifiers());
            owner->fireNamed("MouseDown", [&] { owner->MouseDown(button, shift, float(p.x()), float(p.y())); });
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // A drag leaves the highlighting alone.
        if (!dragging) MovingBy(ListBox::Mover::Mouse, [&] { QListWidget::mouseMoveEvent(e); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool wasDragging = dragging;
        dragging = false;
        MovingBy(ListBox::Mover::Mouse, [&] { QListWidget::mouseReleaseEvent(e); });
        if (!wasDragging || !owner) return;
        const QPoint global = viewport()->mapToGlobal(e->position().toPoint());
        for (Control* c : owner->ParentForm().Controls()) {
            auto* target = dynamic_cast<ListBox*>(c);
            if (!target || target == owner || !target->DragDrop || !target->widget()->isVisible()) continue;
            const QWidget* w = target->widget();
            if (!QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(global)) continue;
            target->fireNamed("DragDrop", [&] { target->DragDrop(*owner); });
            return;
        }
    }

private:
    int Measure(int row) {
        const QListWidgetItem* it = item(row);
        if (!it) return 0;
        if (!textWidths_) textWidths_ = std::make_unique<TextWidths>(font());
        return delegate_->TextWidth(*textWidths_, it->text());
    }
    void Forget(int w) {
        const auto at = counts_.find(w);
        if (at != counts_.end() && --at->second == 0) counts_.erase(at);
    }
    void MeasureAll() {
        widths_.clear();
        counts_.clear();
        textWidths_.reset();  // the font may have changed
        widths_.reserve(static_cast<size_t>(count()));
        for (int r = 0; r < count(); ++r) {
            widths_.push_back(Measure(r));
            ++counts_[widths_.back()];
        }
        scheduleDelayedItemsLayout();
        viewport()->update();
    }

    LineDelegate* delegate_ = nullptr;
    std::unique_ptr<TextWidths> textWidths_;
    std::vector<int> widths_;    // of each line, in order
    std::map<int, int> counts_;  // how many lines have each width
};

// ------------------------------------------------------------------ lists

ListBox::ListBox(Parent parent, const std::string& name, int index)
    : Control(parent, name, new ListWidget, index) {
    auto* lw = As<QListWidget>(widget());
    static_cast<ListWidget*>(lw)->owner = this;
    QObject::connect(lw, &QListWidget::currentRowChanged, [this](int) { fire("Click", Click); });
    QObject::connect(lw, &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) { fire("DblClick", DblClick); });
}
void ListBox::AddItem(const std::string& text, int at) {
    auto* lw = As<QListWidget>(widget());
    const int row = at < 0 ? lw->count() : at;
    lw->insertItem(row, ToQ(text));
    if (QVariant kept = KeptBytes(text); kept.isValid()) lw->item(row)->setData(kBytesRole, kept);
    if (static_cast<ListWidget*>(lw)->checkBoxes) {
        QListWidgetItem* it = lw->item(row);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
}
void ListBox::AddItems(size_t count, const std::function<const std::string&(size_t)>& text,
                       const std::function<int32_t(size_t)>& data) {
    auto* lw = static_cast<ListWidget*>(widget());
    if (count == 0) return;
    if (count > static_cast<size_t>(INT_MAX - lw->count())) throw std::length_error("Too many list lines");
    const int first = lw->count();
    QStringList labels;
    labels.reserve(static_cast<qsizetype>(count));
    std::vector<std::pair<int, QVariant>> kept;
    for (size_t k = 0; k < count; ++k) {
        const std::string& line = text(k);
        labels.append(ToQ(line));
        if (QVariant bytes = KeptBytes(line); bytes.isValid()) kept.emplace_back(first + static_cast<int>(k), bytes);
    }
    // One insertion: the view lays the list out once, and each line is
    // measured once.
    lw->addItems(labels);
    // What each line carries beside its text; the view draws none of it
    // but the tick boxes, so the list hears of no change line by line and
    // is drawn again once at the end.
    const bool ticks = lw->checkBoxes;
    {
        const QSignalBlocker quiet(lw->model());
        for (size_t k = 0; k < count; ++k) {
            QListWidgetItem* it = lw->item(first + static_cast<int>(k));
            if (data) it->setData(Qt::UserRole, data(k));
            if (ticks) {
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                it->setCheckState(Qt::Unchecked);
            }
        }
        for (const auto& [row, bytes] : kept) lw->item(row)->setData(kBytesRole, bytes);
    }
    if (ticks) lw->doItemsLayout();
    lw->viewport()->update();
}
void ListBox::SetCheckBoxes(bool v) { static_cast<ListWidget*>(widget())->checkBoxes = v; }
ListBox::Mover ListBox::MovedBy() const { return static_cast<const ListWidget*>(widget())->mover; }
bool ListBox::Checked(int i) const {
    auto* it = As<QListWidget>(widget())->item(i);
    return it && it->checkState() == Qt::Checked;
}
void ListBox::SetChecked(int i, bool v) {
    if (auto* it = As<QListWidget>(widget())->item(i)) it->setCheckState(v ? Qt::Checked : Qt::Unchecked);
}
void ListBox::RemoveItem(int at) { delete As<QListWidget>(widget())->takeItem(at); }
void ListBox::Clear() { As<QListWidget>(widget())->clear(); }
int ListBox::ListCount() const { return As<QListWidget>(widget())->count(); }
std::string ListBox::List(int i) const {
    auto* it = As<QListWidget>(widget())->item(i);
    return it ? TextOf(it->text(), it->data(kBytesRole)) : std::string();
}
int ListBox::ListIndex() const { return As<QListWidget>(widget())->currentRow(); }
void ListBox::SetListIndex(int i) {
    auto* lw = As<QListWidget>(widget());
    if (i < -1 || i >= lw->count()) throw std::out_of_range("Invalid property value");
    lw->setCurrentRow(i);
}
int32_t ListBox::ItemData(int i) const {
    auto* it = As<QListWidget>(widget())->item(i);
    return it ? it->data(Qt::UserRole).toInt() : 0;
}
void ListBox::SetItemData(int i, int32_t v) {
    if (auto* it = As<QListWidget>(widget())->item(i)) it->setData(Qt::UserRole, v);
}
void ListBox::SetMultiSelect(bool v) {
    As<QListWidget>(widget())->setSelectionMode(v ? QAbstractItemView::MultiSelection
                                                  : QAbstractItemView::SingleSelection);
}
bool ListBox::Selected(int i) const {
    auto* it = As<QListWidget>(widget())->item(i);
    return it && it->isSelected();
}
void ListBox::SetSelected(int i, bool v) {
    if (auto* it = As<QListWidget>(widget())->item(i)) it->setSelected(v);
}
void ListBox::SetTabStops(const std::vector<int>& pixels) { static_cast<ListWidget*>(widget())->SetStops(pixels); }
std::vector<int> ListBox::TabStops() const { return static_cast<ListWidget*>(widget())->Stops(); }
std::string ListBox::Text() const { return ListIndex() >= 0 ? List(ListIndex()) : std::string(); }
void ListBox::SetExtendedSelect() { As<QListWidget>(widget())->setSelectionMode(QAbstractItemView::ExtendedSelection); }
void ListBox::SetItemToolTip(int i, const std::string& text) {
    if (auto* it = As<QListWidget>(widget())->item(i)) it->setToolTip(ToQ(text));
}
void ListBox::BeginDrag() { static_cast<ListWidget*>(widget())->dragging = true; }

ComboBox::ComboBox(Parent parent, const std::string& name, int style, int index)
    : Control(parent, name, new QComboBox, index) {
    auto* cb = As<QComboBox>(widget());
    cb->setEditable(style == 0);
    cb->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(cb, &QComboBox::currentIndexChanged, [this](int) { fire("Click", Click); });
    if (style == 0)
        QObject::connect(cb, &QComboBox::editTextChanged, [this, cb](const QString&) {
            if (cb->lineEdit() && cb->lineEdit()->hasFocus()) fire("Change", Change);
        });
}
void ComboBox::AddItem(const std::string& text, int at) {
    auto* cb = As<QComboBox>(widget());
    QSignalBlocker block(cb);  // adding the first item selects nothing here
    int cur = cb->currentIndex();
    const int row = at < 0 ? cb->count() : at;
    cb->insertItem(row, ToQ(text));
    if (QVariant kept = KeptBytes(text); kept.isValid()) cb->setItemData(row, kept, kBytesRole);
    cb->setCurrentIndex(cur);
    if (cur < 0 && cb->isEditable()) cb->setEditText(QString());
}
void ComboBox::AddItems(size_t count, const std::function<std::string(size_t)>& text) {
    auto* cb = As<QComboBox>(widget());
    if (count == 0) return;
    if (count > static_cast<size_t>(INT_MAX - cb->count())) throw std::length_error("Too many list lines");
    QSignalBlocker block(cb);  // adding the first item selects nothing here
    const int cur = cb->currentIndex();
    const int first = cb->count();
    QStringList labels;
    labels.reserve(static_cast<qsizetype>(count));
    std::vector<std::pair<int, QVariant>> kept;
    for (size_t k = 0; k < count; ++k) {
        const std::string line = text(k);
        labels.append(ToQ(line));
        if (QVariant bytes = KeptBytes(line); bytes.isValid()) kept.emplace_back(first + static_cast<int>(k), bytes);
    }
    // One insertion into the list's model.
    cb->addItems(labels);
    for (const auto& [row, bytes] : kept) cb->setItemData(row, bytes, kBytesRole);
    cb->setCurrentIndex(cur);
    if (cur < 0 && cb->isEditable()) cb->setEditText(QString());
}
void ComboBox::RemoveItem(int at) { As<QComboBox>(widget())->removeItem(at); }
void ComboBox::Clear() {
    QSignalBlocker block(widget());
    As<QComboBox>(widget())->clear();
}
int ComboBox::ListCount() const { return As<QComboBox>(widget())->count(); }
std::string ComboBox::List(int i) const {
    auto* cb = As<QComboBox>(widget());
    return TextOf(cb->itemText(i), cb->itemData(i, kBytesRole));
}
int ComboBox::ListIndex() const { return As<QComboBox>(widget())->currentIndex(); }
void ComboBox::SetListIndex(int i) {
    auto* cb = As<QComboBox>(widget());
    if (i < -1 || i >= cb->count()) throw std::out_of_range("Invalid property value");
    cb->setCurrentIndex(i);
}
int32_t ComboBox::ItemData(int i) const { return As<QComboBox>(widget())->itemData(i).toInt(); }
void ComboBox::SetItemData(int i, int32_t v) { As<QComboBox>(widget())->setItemData(i, v); }
std::string ComboBox::Text() const {
    auto* cb = As<QComboBox>(widget());
    return TextOf(cb->currentText(), cb->currentIndex() >= 0 ? cb->itemData(cb->currentIndex(), kBytesRole) : QVariant());
}
void ComboBox::SetText(const std::string& t) {
    auto* cb = As<QComboBox>(widget());
    if (cb->isEditable()) {
        cb->setEditText(ToQ(t));
        fire("Change", Change);
    } else {
        int i = cb->findText(ToQ(t));
        if (i >= 0) cb->setCurrentIndex(i);
    }
}

// ------------------------------------------------------------- scroll bars

ScrollBar::ScrollBar(Parent parent, const std::string& name, bool horizontal, int index)
    : Control(parent, name, new QScrollBar(horizontal ? Qt::Horizontal : Qt::Vertical), index) {
    auto* sb = As<QScrollBar>(widget());
    sb->setRange(0, 32767);
    sb->setSingleStep(1);
    sb->setPageStep(1);
    QObject::connect(sb, &QScrollBar::valueChanged, [this, sb](int) {
        if (sb->isSliderDown())
            fire("Scroll", Scroll);
        else
            fire("Change", Change);
    });
    QObject::connect(sb, &QScrollBar::sliderReleased, [this] { fire("Change", Change); });
}
int32_t ScrollBar::Value() const { return As<QScrollBar>(widget())->value(); }
void ScrollBar::SetValue(int32_t v) {
    auto* sb = As<QScrollBar>(widget());
    if (v < sb->minimum() || v > sb->maximum()) throw std::out_of_range("Invalid property value");
    sb->setValue(v);
}
int32_t ScrollBar::Min() const { return As<QScrollBar>(widget())->minimum(); }
int32_t ScrollBar::Max() const { return As<QScrollBar>(widget())->maximum(); }
void ScrollBar::SetMin(int32_t v) { As<QScrollBar>(widget())->setMinimum(v); }
void ScrollBar::SetMax(int32_t v) { As<QScrollBar>(widget())->setMaximum(v); }
void ScrollBar::SetSmallChange(int32_t v) { As<QScrollBar>(widget())->setSingleStep(v); }
void ScrollBar::SetLargeChange(int32_t v) { As<QScrollBar>(widget())->setPageStep(v); }
int32_t ScrollBar::SmallChange() const { return As<QScrollBar>(widget())->singleStep(); }
int32_t ScrollBar::LargeChange() const { return As<QScrollBar>(widget())->pageStep(); }
int ScrollBar::Thickness() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

}  // namespace pix::forms
