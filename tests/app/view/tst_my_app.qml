import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Qoru

// The root window, run with the desktop asking for Material's dark theme
// (QT_QUICK_CONTROLS_MATERIAL_THEME=Dark): the program stays light.
TestCase {
    id: testCase

    name: "MyApp"
    when: windowShown

    Component {
        id: appComponent

        MyApp {}
    }

    function test_root_window() {
        const window = createTemporaryObject(appComponent, testCase);
        verify(window);
        compare(window.title, "QORU Authenticator");
        verify(window.visible);
        compare(window.Material.theme, Material.Light);
        compare(Qt.application.displayName, "");
        compare(Qt.locale().name, "en_US");

        const screen = window.contentItem.children[0];
        verify(screen.screenState, "the window's content is the code list screen");
        compare(screen.width, window.width);
        compare(screen.height, window.height);
    }
}
