// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls.Material
import QtTest
import Qoru
import QoruTest

// The shadows under a card and the add button, read off the drawn screen: just outside
// the shape darker than the body behind it, growing lighter outward until the body shows
// again, and never over the shape itself. Run on the software renderer at scales 1 and 2.
TestCase {
    id: testCase

    name: "ElevationShadows"
    width: 420
    height: 720
    visible: true
    when: windowShown

    // Qt 6.4's software renderer grabs the window at its device pixels but calls the image
    // scale 1, so grabImage() of the screen would return only its top-left part at scale 2.
    // An item as large as the window's device pixels gets them all.
    Item {
        id: devicePixels

        width: testCase.width * Screen.devicePixelRatio
        height: testCase.height * Screen.devicePixelRatio
    }

    Component {
        id: screenComponent

        TotpScreen {
            id: screenUnderTest

            width: testCase.width
            height: testCase.height
            screenState: ScreenTestSupport.newScreenState(screenUnderTest)
        }
    }

    function createScreen() {
        const screen = createTemporaryObject(screenComponent, testCase);
        verify(screen, "the screen is created");
        ScreenTestSupport.setAccounts(screen.screenState,
                                      [{ name: "Bank", secret: "JBSWY3DPEHPK3PXP" }]);
        return screen;
    }

    function shape(screen, name) {
        if (name === "card") {
            const list = findChild(screen, "codeList");
            list.forceLayout();
            return list.itemAtIndex(0);
        }
        return findChild(screen, name);
    }

    function lightness(color) {
        return Math.round((color.r + color.g + color.b) / 3 * 255);
    }

    // Lightness at every device pixel from the shape's edge outward, `reach` logical pixels
    // long: a row or column through the shape's middle, leaving it at `side`.
    function profile(image, screen, item, side, reach, scale) {
        const topLeft = item.mapToItem(screen, 0, 0);
        const middle = { x: topLeft.x + item.width / 2, y: topLeft.y + item.height / 2 };
        const step = { left: [-1, 0], right: [1, 0], below: [0, 1] }[side];
        const edge = {
            left: Math.floor(topLeft.x * scale) - 1,
            right: Math.ceil((topLeft.x + item.width) * scale),
            below: Math.ceil((topLeft.y + item.height) * scale)
        }[side];
        const values = [];
        for (let i = 0; i < reach * scale; ++i) {
            const x = step[0] !== 0 ? edge + step[0] * i : Math.floor(middle.x * scale);
            const y = step[1] !== 0 ? edge + step[1] * i : Math.floor(middle.y * scale);
            values.push(lightness(image.pixel(x, y)));
        }
        return values;
    }

    function test_shadow_under_the_shape_data() {
        // `reach`: how far out the shadow ends (or, below the add button, where the footer
        // begins); `depth`: how much darker than the body it is at least, next to the shape.
        return [
            { tag: "card, below", shape: "card", side: "below", reach: 8, depth: 30 },
            { tag: "card, left", shape: "card", side: "left", reach: 7, depth: 10 },
            { tag: "card, right", shape: "card", side: "right", reach: 7, depth: 10 },
            { tag: "add button, below", shape: "addButton", side: "below", reach: 14, depth: 30 },
            { tag: "add button, left", shape: "addButton", side: "left", reach: 46, depth: 15 }
        ];
    }

    function test_shadow_under_the_shape(data) {
        if (GraphicsInfo.api !== GraphicsInfo.Software)
            skip("needs the software renderer (QT_QUICK_BACKEND=software)");
        const screen = createScreen();
        waitForRendering(screen);
        const image = grabImage(devicePixels);
        const scale = Screen.devicePixelRatio;
        const body = lightness(AppColors.body);
        const item = shape(screen, data.shape);
        verify(item, data.shape + " exists");

        const values = profile(image, screen, item, data.side, data.reach, scale);
        const shown = "lightness outward " + values.join(" ") + ", body " + body;
        verify(values[0] <= body - data.depth, "darker than the body next to the shape: " + shown);
        for (let i = 1; i < values.length; ++i)
            verify(values[i] >= values[i - 1] - 1, "lighter outward: " + shown);
        if (data.shape !== "addButton" || data.side !== "below")
            verify(Math.abs(values[values.length - 1] - body) <= 1, "ends in the body: " + shown);

        // The shape is drawn over its shadow: 2 px inside its edge it keeps its own colour.
        const topLeft = item.mapToItem(screen, 0, 0);
        const inside = {
            below: [topLeft.x + item.width / 2, topLeft.y + item.height - 2],
            left: [topLeft.x + 2, topLeft.y + item.height / 2],
            right: [topLeft.x + item.width - 2, topLeft.y + item.height / 2]
        }[data.side];
        const colour = data.shape === "card" ? item.Material.backgroundColor : AppColors.brand;
        const pixel = image.pixel(Math.floor(inside[0] * scale), Math.floor(inside[1] * scale));
        verify(Qt.colorEqual(pixel, colour), "the shape's edge is not shaded: " + pixel);
    }
}
