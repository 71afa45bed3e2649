#include "valuelabel.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace Lodrex {

namespace {

const char CaptionProperty[] = "lodrexValueCaption";

class ValueLabelAccessible : public QAccessibleWidget {
public:
    explicit ValueLabelAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        // Asked afresh each time, so it is never behind the label; the label itself tells listeners
        // of each new text.
        const auto* label = static_cast<const QLabel*>(widget());
        const QString caption = label->property(CaptionProperty).toString();
        const QString value = label->text();
        if (caption.isEmpty() || value.isEmpty())
            return value.isEmpty() ? caption : value;
        return caption + QStringLiteral(": ") + value;
    }
};

QAccessibleInterface* valueLabelFactory(const QString&, QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    if (label && label->property(CaptionProperty).isValid())
        return new ValueLabelAccessible(label);
    return nullptr;
}

} // namespace

void NameByValue(QLabel* label, const QString& caption) {
    // The factory installed last is asked first, before the one of Qt's own labels.
    static const bool installed = (QAccessible::installFactory(valueLabelFactory), true);
    Q_UNUSED(installed);
    label->setAccessibleName(QString());
    label->setProperty(CaptionProperty, caption);
    // An interface made for the label before it was marked (by an event of its construction while a
    // screen reader listens) goes, so that the next one asked for is ours.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
    if (accessible && !dynamic_cast<ValueLabelAccessible*>(accessible))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(accessible));
}

} // namespace Lodrex
