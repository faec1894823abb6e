import QtQuick

Rectangle {
    color: "#FDFBF7"
}
