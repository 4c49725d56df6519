// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Qoru
import QoruTest

// The root window, run with the desktop asking for Material's dark theme
// (QT_QUICK_CONTROLS_MATERIAL_THEME=Dark): the program stays light. The offscreen screen
// (short_screen.json: 1366 x 600) is too short for 720 pixels and a title bar.
TestCase {
    id: testCase

    name: "MyApp"
    when: windowShown

    Component {
        id: appComponent

        MyApp {
            id: appUnderTest

            screenState: ScreenTestSupport.newScreenState(appUnderTest)
        }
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
        tryCompare(screen, "width", window.width);
        tryCompare(screen, "height", window.height);
    }

    function test_opens_as_tall_as_fits_the_screen() {
        const window = createTemporaryObject(appComponent, testCase);
        verify(window.visible);
        compare(window.width, 420);
        // All the height but the frame's, which offscreen windows have too.
        const room = Screen.desktopAvailableHeight;
        tryVerify(() => window.height < room && window.height > room - 48,
                  1000, "height " + window.height + " of " + room);
        verify(window.y > 0 && window.y + window.height < room, "y " + window.y);
        fuzzyCompare(window.x + window.width / 2, Screen.desktopAvailableWidth / 2, 2);
    }

    // Window sizes the program opens at on short work areas: 1366 x 768 under a top bar,
    // Windows' 1920 x 1080 with its task bar at 150 % and 200 %, and its minimum.
    function test_short_windows_keep_footer_add_button_and_dialog_inside_data() {
        return [
            { tag: "1366 x 768", width: 420, height: 711 },
            { tag: "150 %", width: 420, height: 649 },
            { tag: "200 %", width: 420, height: 477 },
            { tag: "minimum", width: 320, height: 400 }
        ];
    }

    function test_short_windows_keep_footer_add_button_and_dialog_inside(data) {
        const window = createTemporaryObject(appComponent, testCase);
        // Once shown, the window is the user's to resize.
        const screen = window.contentItem.children[0];
        waitForRendering(screen);
        window.width = data.width;
        window.height = data.height;
        tryCompare(screen, "height", data.height);

        const footer = findChild(screen, "footer");
        compare(footer.mapToItem(null, 0, footer.height).y, data.height);
        const footerTop = footer.mapToItem(null, 0, 0).y;
        const button = findChild(screen, "addButton");
        const corner = button.mapToItem(null, button.width, button.height);
        verify(corner.x <= data.width && corner.y <= footerTop, "add button above the footer");
        verify(button.mapToItem(null, 0, 0).y > 0, "add button inside the window");

        // The dialog, with its tallest content (the failure under the fields), whole.
        const dialog = screen.addAccountDialog();
        tryCompare(dialog, "opened", true);
        dialog.saveFailed = true;
        const problem = findChild(dialog.contentItem, "saveProblem");
        const top = item => item.mapToItem(null, 0, 0).y;
        const bottom = item => item.mapToItem(null, 0, item.height).y;
        // The fields and the failure one under the other, none squeezed, once laid out.
        tryVerify(() => problem.visible && bottom(dialog.secretField) <= top(problem)
                  && bottom(problem) <= top(dialog.saveButton), 2000,
                  "failure between the secret and Save");
        verify(dialog.height >= dialog.implicitHeight, "dialog squeezed: " + dialog.height);
        const title = dialog.header.mapToItem(null, 0, 0);
        const save = dialog.saveButton.mapToItem(null, dialog.saveButton.width,
                                                 dialog.saveButton.height);
        verify(title.x >= 0 && title.y >= 0, "title at " + title);
        verify(save.x <= data.width && save.y <= data.height, "Save button's corner at " + save);
        dialog.close();
    }
}
