// List boxes, combo boxes and scroll bars of the form run time.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <stdexcept>

#include "platform/forms/forms_internal.h"
#include "platform/forms/qt_bridge.h"

namespace pix::forms {

namespace {

// Draws list items whose text holds tabs at the list's tab stops.
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(QObject* parent, std::vector<int> stops) : QStyledItemDelegate(parent), stops_(std::move(stops)) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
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
        int step = stops_.size() > 1 ? stops_.back() - stops_[stops_.size() - 2] : (stops_.empty() ? 0 : stops_.back());
        for (int i = 1; step > 0 && i <= 8; ++i)
            tabs.append(QTextOption::Tab(stops_.back() + i * step, QTextOption::LeftTab));
        to.setTabs(tabs);
        to.setWrapMode(QTextOption::NoWrap);
        QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
        p->save();
        p->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // Stops count from the item's left edge.
        p->drawText(QRectF(r.left(), r.top(), r.width(), r.height()), text, to);
        p->restore();
    }

    // As wide as the text drawn at the stops (not as the plain text with
    // its tabs), so that a list shows a horizontal scroll bar only for a
    // line that runs past its edge.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QFontMetrics fm(opt.font);
        const QStringList parts = opt.text.split('\t');
        int x = 0;
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0) x = NextStop(x);
            x += fm.horizontalAdvance(parts[i]);
        }
        // The margin left of the text, as the style lays an item out.
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        size.setWidth(x + margin);
        return size;
    }

private:
    // The first stop right of x (past the last one, at its spacing).
    int NextStop(int x) const {
        for (int stop : stops_)
            if (stop > x) return stop;
        const int step =
            stops_.size() > 1 ? stops_.back() - stops_[stops_.size() - 2] : (stops_.empty() ? 0 : stops_.back());
        if (step <= 0) return x;
        int stop = stops_.back();
        while (stop <= x) stop += step;
        return stop;
    }
    std::vector<int> stops_;
};

template <typename W>
W* As(QWidget* w) {
    return static_cast<W*>(w);
}

}  // namespace

// The list widget of a ListBox: reports presses and carries a manual drag
// to another list box of the same window.
class ListWidget : public QListWidget {
public:
    ListBox* owner = nullptr;
    bool dragging = false;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        dragging = false;
        QListWidget::mousePressEvent(e);
        if (owner && owner->MouseDown) {
            const QPointF p = e->position();
            const int button = ButtonOf(e->button()), shift = ShiftStateOf(e->modifiers());
            owner->fireNamed("MouseDown", [&] { owner->MouseDown(button, shift, float(p.x()), float(p.y())); });
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragging) QListWidget::mouseMoveEvent(e);  // a drag leaves the highlighting alone
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool wasDragging = dragging;
        dragging = false;
        QListWidget::mouseReleaseEvent(e);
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
    if (lw->property("pixCheckBoxes").toBool()) {
        QListWidgetItem* it = lw->item(row);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
}
void ListBox::SetCheckBoxes(bool v) { As<QListWidget>(widget())->setProperty("pixCheckBoxes", v); }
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
    return it ? FromQ(it->text()) : std::string();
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
void ListBox::SetTabStops(const std::vector<int>& pixels) {
    auto* lw = As<QListWidget>(widget());
    QAbstractItemDelegate* old = lw->itemDelegate();
    lw->setItemDelegate(new TabStopDelegate(lw, pixels));
    if (old && old->parent() == lw) old->deleteLater();
    lw->viewport()->update();
}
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
    cb->insertItem(at < 0 ? cb->count() : at, ToQ(text));
    cb->setCurrentIndex(cur);
    if (cur < 0 && cb->isEditable()) cb->setEditText(QString());
}
void ComboBox::RemoveItem(int at) { As<QComboBox>(widget())->removeItem(at); }
void ComboBox::Clear() {
    QSignalBlocker block(widget());
    As<QComboBox>(widget())->clear();
}
int ComboBox::ListCount() const { return As<QComboBox>(widget())->count(); }
std::string ComboBox::List(int i) const { return FromQ(As<QComboBox>(widget())->itemText(i)); }
int ComboBox::ListIndex() const { return As<QComboBox>(widget())->currentIndex(); }
void ComboBox::SetListIndex(int i) {
    auto* cb = As<QComboBox>(widget());
    if (i < -1 || i >= cb->count()) throw std::out_of_range("Invalid property value");
    cb->setCurrentIndex(i);
}
int32_t ComboBox::ItemData(int i) const { return As<QComboBox>(widget())->itemData(i).toInt(); }
void ComboBox::SetItemData(int i, int32_t v) { As<QComboBox>(widget())->setItemData(i, v); }
std::string ComboBox::Text() const { return FromQ(As<QComboBox>(widget())->currentText()); }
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
