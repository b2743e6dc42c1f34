#pragma once

#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

// Finding and driving the items of a Qt Quick window by their objectName.
namespace QuickItems {

// Anywhere in the visual tree (list rows included, which are not QObject
// children of the view).
inline QQuickItem* findItem(QQuickItem* root, const QString& name) {
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name) {
            return child;
        }
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

inline QQuickItem* item(QQuickView* view, const QString& name) {
    return findItem(view->rootObject(), name);
}

// The item's "text", or "(missing)" when there is no such item.
inline QString text(QQuickView* view, const QString& name) {
    QQuickItem* found = item(view, name);
    return found ? found->property("text").toString() : QStringLiteral("(missing)");
}

// A left click in the middle of the item.
inline void click(QQuickView* view, QQuickItem* target) {
    QVERIFY(target);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

}  // namespace QuickItems
