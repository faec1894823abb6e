pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "Telefono": the keypad, the call log, the customers and the address book, one tab at a time.
Rectangle {
    id: page
    objectName: "vocePage"
    required property VocePageState pageState
    property bool animated: true
    property real bottomInset: 0

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Telefono"
        trailing: MailIconButton {
            objectName: "voceConfig"
            iconName: "settings"
            tip: "Centralino"
            onClicked: page.pageState.openConfig()
        }
    }

    Row {
        id: tabs
        anchors.top: header.bottom
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 24, 640)
        Repeater {
            model: [{icon: "dialpad", label: "Tastierino"}, {icon: "history", label: "Recenti"},
                    {icon: "storefront", label: "Clienti"}, {icon: "contacts", label: "Telefono"}]
            QvPressable {
                id: tabButton
                required property var modelData
                required property int index
                readonly property bool current: page.pageState.tab === index
                objectName: "voceTab_" + index
                width: tabs.width / 4
                implicitHeight: 56
                ringRadius: 12
                onClicked: page.pageState.tab = index
                background: Rectangle {
                    radius: 12
                    color: tabButton.current ? Theme.pale : Theme.tint(Theme.brandNavy, tabButton.hovered ? 0.05 : 0)
                }
                contentItem: Column {
                    spacing: 2
                    topPadding: 6
                    QvIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: tabButton.modelData.icon
                        size: 22
                        color: tabButton.current ? Theme.brandNavy : Theme.muted
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: tabButton.modelData.label
                        font: Theme.text(12, tabButton.current ? 700 : 500).font
                        color: tabButton.current ? Theme.brandNavy : Theme.muted
                    }
                }
            }
        }
    }

    Item {
        id: body
        anchors.top: tabs.bottom
        anchors.topMargin: 4
        anchors.bottom: parent.bottom
        width: parent.width

        // Keypad
        Column {
            objectName: "voceDialer"
            visible: page.pageState.tab === 0
            anchors.horizontalCenter: parent.horizontalCenter
            y: 12
            width: Math.min(parent.width - 48, 340)
            spacing: 14

            Item {
                width: parent.width
                height: 64
                Text {
                    objectName: "voceNumber"
                    anchors.left: parent.left
                    anchors.right: backspace.left
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: page.pageState.number !== "" ? page.pageState.number : "Digita un numero"
                    textFormat: Text.PlainText
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 14
                    font: page.pageState.number !== "" ? Theme.text(34, 700).font : Theme.text(18).font
                    color: page.pageState.number !== "" ? Theme.ink : Theme.muted
                }
                MailIconButton {
                    id: backspace
                    objectName: "voceBackspace"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: page.pageState.number !== ""
                    light: true
                    iconName: "backspace"
                    tip: "Cancella"
                    onClicked: page.pageState.backspace()
                }
            }
            Grid {
                anchors.horizontalCenter: parent.horizontalCenter
                columns: 3
                columnSpacing: 22
                rowSpacing: 14
                Repeater {
                    model: page.pageState.keys
                    QvPressable {
                        id: key
                        required property var modelData
                        objectName: "voceKey_" + modelData.key
                        implicitWidth: 72
                        implicitHeight: 72
                        ringRadius: 36
                        onClicked: page.pageState.append(modelData.key)
                        onPressAndHold: if (modelData.key === "0") page.pageState.append("+")
                        background: Rectangle {
                            radius: 36
                            color: Theme.tint(Theme.brandNavy, key.down ? 0.16 : key.hovered ? 0.1 : 0.06)
                        }
                        contentItem: Column {
                            topPadding: key.modelData.letters !== "" ? 12 : 20
                            Text {
                                textFormat: Text.PlainText
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: key.modelData.key
                                font: Theme.text(26, 600).font
                                color: Theme.ink
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.horizontalCenter: parent.horizontalCenter
                                visible: key.modelData.letters !== ""
                                text: key.modelData.letters
                                font: Theme.text(10, 600).font
                                color: Theme.muted
                            }
                        }
                    }
                }
            }
            QvPressable {
                objectName: "voceCall"
                anchors.horizontalCenter: parent.horizontalCenter
                implicitWidth: 72
                implicitHeight: 72
                ringRadius: 36
                Accessible.name: "Chiama"
                onClicked: page.pageState.call()
                background: Rectangle {
                    radius: 36
                    color: page.pageState.number !== "" ? Theme.statusGreen : Theme.disabledFill
                }
                contentItem: QvIcon {
                    name: "call"
                    size: 30
                    color: Theme.white
                }
            }
        }

        // Recent calls
        QvAsyncView {
            objectName: "voceRecents"
            visible: page.pageState.tab === 1
            anchors.fill: parent
            loading: page.pageState.callsView === "progress"
            hasValue: page.pageState.callsView === "list" || page.pageState.callsView === "empty"
            errorText: page.pageState.callsError
            retryLabel: "Riprova"
            retryKind: "filled"
            onRetry: page.pageState.reloadCalls()

            QvRefreshable {
                anchors.fill: parent
                visible: page.pageState.callsView === "list"
                flickable: callList
                onRefresh: page.pageState.reloadCalls()

                ListView {
                    id: callList
                    anchors.fill: parent
                    topMargin: 8
                    bottomMargin: page.bottomInset + 24
                    spacing: 8
                    clip: true
                    model: page.pageState.calls
                    delegate: Item {
                        id: callRow
                        required property string callId
                        required property string title
                        required property bool missed
                        required property string lastTurn
                        required property string status
                        required property string statusColor
                        required property string when
                        required property string icon
                        required property string iconColor
                        required property bool canRecall
                        width: ListView.view.width
                        height: callCard.height

                        QvCard {
                            id: callCard
                            objectName: "voceCallRow_" + callRow.callId
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(callRow.width - 32, 760)
                            height: 76
                            padding: 0

                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: page.pageState.openCall(callRow.callId)
                            }
                            Rectangle {
                                id: callIcon
                                x: 14
                                anchors.verticalCenter: parent.verticalCenter
                                width: 44
                                height: 44
                                radius: 22
                                color: Theme.tint(callRow.iconColor, 0.12)
                                QvIcon {
                                    anchors.centerIn: parent
                                    name: callRow.icon
                                    size: 22
                                    color: callRow.iconColor
                                }
                            }
                            Column {
                                anchors.left: callIcon.right
                                anchors.leftMargin: 14
                                anchors.right: recall.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                Text {
                                    width: parent.width
                                    text: callRow.title
                                    textFormat: Text.PlainText
                                    font: Theme.text(15, 700).font
                                    color: callRow.missed ? Theme.errorRed : Theme.ink
                                    elide: Text.ElideRight
                                }
                                Text {
                                    width: parent.width
                                    visible: callRow.lastTurn !== ""
                                    text: callRow.lastTurn
                                    textFormat: Text.PlainText
                                    font: Theme.text(13.5).font
                                    color: Theme.ink
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                Row {
                                    width: parent.width
                                    Text {
                                        textFormat: Text.PlainText
                                        text: callRow.status
                                        font: Theme.text(12, 700).font
                                        color: callRow.statusColor
                                    }
                                    Text {
                                        text: callRow.when
                                        textFormat: Text.PlainText
                                        font: Theme.text(12).font
                                        color: Theme.muted
                                    }
                                }
                            }
                            MailIconButton {
                                id: recall
                                objectName: "voceRecall_" + callRow.callId
                                anchors.right: parent.right
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                visible: callRow.canRecall
                                width: callRow.canRecall ? 40 : 0
                                light: true
                                tint: Theme.statusGreen
                                iconName: "call"
                                tip: "Richiama"
                                onClicked: page.pageState.recall(callRow.callId)
                            }
                        }
                    }
                }
            }
            QvEmpty {
                visible: page.pageState.callsView === "empty"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                message: "Nessuna chiamata.\nQuando qualcuno chiama il tuo numero, la trovi qui con il resoconto."
                animated: page.animated && visible
            }
        }

        // Customers
        Item {
            objectName: "voceCustomers"
            visible: page.pageState.tab === 2
            anchors.fill: parent
            QvSearchField {
                id: customerField
                objectName: "voceCustomerSearch"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 792)
                hint: "Cerca tra i clienti"
                text: page.pageState.customerQuery
                onEdited: text => page.pageState.customerQuery = text
            }
            QvAsyncView {
                anchors.top: customerField.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                loading: page.pageState.customersView === "progress"
                hasValue: page.pageState.customersView === "list" || page.pageState.customersView === "empty"
                errorText: page.pageState.customersError
                retryLabel: "Riprova"
                retryKind: "filled"
                onRetry: page.pageState.reloadCustomers()

                QvRefreshable {
                    anchors.fill: parent
                    visible: page.pageState.customersView === "list"
                    flickable: customerList
                    onRefresh: page.pageState.reloadCustomers()
                    ListView {
                        id: customerList
                        anchors.fill: parent
                        topMargin: 8
                        bottomMargin: page.bottomInset + 24
                        spacing: 8
                        clip: true
                        model: page.pageState.customers
                        delegate: Item {
                            id: customerRow
                            required property string id
                            required property string name
                            required property string badge
                            required property string recapito
                            required property bool canCall
                            width: ListView.view.width
                            height: 68
                            VocePersonTile {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: Math.min(customerRow.width - 32, 760)
                                objectName: "voceCustomer_" + customerRow.id
                                badge: customerRow.badge
                                name: customerRow.name
                                detail: customerRow.recapito
                                canCall: customerRow.canCall
                                onCall: page.pageState.callCustomer(customerRow.id)
                            }
                        }
                    }
                }
                QvEmpty {
                    visible: page.pageState.customersView === "empty"
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 48, 420)
                    message: page.pageState.customersEmpty
                    animated: page.animated && visible
                }
            }
        }

        // Address book
        Item {
            objectName: "voceContacts"
            visible: page.pageState.tab === 3
            anchors.fill: parent
            QvProgressRing {
                anchors.centerIn: parent
                visible: page.pageState.contactsView === "progress"
            }
            Column {
                objectName: "voceContactsDenied"
                visible: page.pageState.contactsView === "denied"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                spacing: 14
                QvIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "contacts"
                    size: 48
                    color: Theme.brandNavy
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "La rubrica serve per chiamare i tuoi contatti dal numero del tuo sito."
                    font: Theme.bodyLarge.font
                    color: Theme.ink
                }
                QvButton {
                    objectName: "voceContactsAllow"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Consenti l'accesso"
                    onClicked: page.pageState.loadContacts()
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "Se non compare la richiesta, abilita i Contatti dalle impostazioni del telefono."
                    font: Theme.bodySmall.font
                    color: Theme.muted
                }
            }
            QvSearchField {
                id: contactField
                visible: page.pageState.contactsView === "list" || page.pageState.contactsView === "empty"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 792)
                hint: "Cerca nei contatti"
                text: page.pageState.contactQuery
                onEdited: text => page.pageState.contactQuery = text
            }
            ListView {
                anchors.top: contactField.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                visible: page.pageState.contactsView === "list"
                topMargin: 8
                bottomMargin: page.bottomInset + 24
                spacing: 8
                clip: true
                model: page.pageState.contacts
                delegate: Item {
                    id: contactRow
                    required property int index
                    required property string name
                    required property string badge
                    required property string number
                    width: ListView.view.width
                    height: 68
                    VocePersonTile {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(contactRow.width - 32, 760)
                        objectName: "voceContact_" + contactRow.index
                        badge: contactRow.badge
                        name: contactRow.name
                        detail: contactRow.number
                        canCall: true
                        onCall: page.pageState.callContact(contactRow.index)
                    }
                }
            }
            QvEmpty {
                visible: page.pageState.contactsView === "empty"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                message: page.pageState.contactsEmpty
                animated: page.animated && visible
            }
        }
    }
}
