#pragma once
// A page of the menu screens pushed on a stack with the dialog host over it, in a phone-sized
// frame that fails on any QML warning, and a click at the middle of one of its items.

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "core/qv_dialogs.h"
#include "qml_test.h"

namespace qv::test {

class MenuFrame {
public:
    MenuFrame(const QString &page, QObject *state, QvDialogs *dialogs)
    {
        const QUrl url = writeQml(m_dir, "Frame.qml", R"(
import QtQuick
import QtQuick.Controls.Basic
import Quorvel
Item {
    id: frame
    width: 390
    height: 844
    required property url page
    required property QtObject state
    required property QvDialogs dialogs
    StackView {
        id: stack
        anchors.fill: parent
        Component.onCompleted: stack.push(frame.page, { pageState: frame.state, animated: false })
    }
    QvDialogHost {
        anchors.fill: parent
        dialogs: frame.dialogs
    }
}
)");
        m_root = qobject_cast<QQuickItem *>(m_qml.load(url, {{"page", QUrl(QStringLiteral("qrc:/Quorvel/") + page)},
                                                             {"state", QVariant::fromValue(state)},
                                                             {"dialogs", QVariant::fromValue(dialogs)}}));
    }

    QQuickItem *root() const { return m_root; }
    QmlLoad &qml() { return m_qml; }
    QString errors() const { return m_qml.errorString(); }

    void click(QQuickItem *item)
    {
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_qml.window(), Qt::LeftButton, {}, centre.toPoint());
    }

    // A row of a sheet, once it has slid in from below and is whole on screen.
    QQuickItem *sheetRow(const QString &name)
    {
        QQuickItem *row = nullptr;
        [&] {
            QTRY_VERIFY((row = itemNamed(m_root, name)) && row->isVisible() && row->height() > 0);
            QTRY_VERIFY(row->mapToScene(QPointF(0, row->height())).y() <= m_qml.window()->height());
        }();
        return row;
    }

private:
    QTemporaryDir m_dir;
    QmlLoad m_qml{QmlLoad::Warnings::Fail, {390, 844}};
    QQuickItem *m_root = nullptr;
};

}  // namespace qv::test
