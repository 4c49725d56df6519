// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Qoru
import QoruTest

TestCase {
    id: testCase

    name: "TotpScreen"
    width: 420
    height: 720
    visible: true
    when: windowShown

    // ASCII "12345678901234567890", the key of the RFC 6238 test vectors.
    readonly property string rfcSecret: "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"
    readonly property var fourAccounts: [
        { name: "Alpha", secret: rfcSecret },
        { name: "Bravo", secret: "JBSWY3DPEHPK3PXP" },
        { name: "Charlie", secret: rfcSecret },
        { name: "Delta", secret: "JBSWY3DPEHPK3PXP" }
    ]

    Component {
        id: screenComponent

        TotpScreen {
            id: screenUnderTest

            width: testCase.width
            height: testCase.height
            screenState: ScreenTestSupport.newScreenState(screenUnderTest)
        }
    }

    TextMetrics {
        id: metrics
    }

    // A moment whose local time shows the given minute and second.
    function localTime(minute, second) {
        return new Date(2026, 2, 14, 9, minute, second);
    }

    function epochSeconds(seconds) {
        return new Date(seconds * 1000);
    }

    function createScreen(accounts, properties) {
        const screen = createTemporaryObject(screenComponent, testCase, properties || {});
        verify(screen, "the screen is created");
        if (accounts)
            ScreenTestSupport.setAccounts(screen.screenState, accounts);
        return screen;
    }

    function part(screen, objectName) {
        const item = findChild(screen, objectName);
        verify(item, objectName + " exists");
        return item;
    }

    function card(screen, index) {
        const list = part(screen, "codeList");
        list.forceLayout();
        const item = list.itemAtIndex(index);
        verify(item, "card " + index + " is built");
        return item;
    }

    function shownNames(screen) {
        const list = part(screen, "codeList");
        list.forceLayout();
        const names = [];
        for (let i = 0; i < list.count; ++i)
            names.push(card(screen, i).name);
        return names;
    }

    function codeText(screen, index) {
        return findChild(card(screen, index), "codeLabel").text;
    }

    function test_bar_is_full_until_the_first_tick() {
        const screen = createScreen();
        ScreenTestSupport.setTime(screen.screenState, localTime(12, 15));
        const bar = part(screen, "countdownBar");
        compare(screen.screenState.remainingSeconds, 30);
        compare(bar.value, 1);

        // The ticker itself moves the bar on, from the clock's seconds.
        tryCompare(bar, "value", 15 / 30, 3000);
    }

    function test_countdown_follows_the_local_seconds_data() {
        return [
            { tag: ":00", second: 0, remaining: 30 },
            { tag: ":01", second: 1, remaining: 29 },
            { tag: ":29", second: 29, remaining: 1 },
            { tag: ":30", second: 30, remaining: 30 },
            { tag: ":31", second: 31, remaining: 29 },
            { tag: ":59", second: 59, remaining: 1 }
        ];
    }

    function test_countdown_follows_the_local_seconds(data) {
        const screen = createScreen();
        ScreenTestSupport.setTime(screen.screenState, localTime(41, data.second));
        ScreenTestSupport.tick(screen.screenState);

        const bar = part(screen, "countdownBar");
        compare(screen.screenState.remainingSeconds, data.remaining);
        fuzzyCompare(bar.value, data.remaining / 30, 1e-9);
        const fill = part(screen, "countdownFill");
        fuzzyCompare(fill.width, bar.width * data.remaining / 30, 0.5);
        verify(fill.width > 0, "the bar is never empty");
    }

    function test_card_shows_the_code_of_the_moment_data() {
        // RFC 6238, Appendix B (SHA-1), last six digits; and the step before 30 s.
        return [
            { tag: "29 s", seconds: 29, code: "755224" },
            { tag: "59 s", seconds: 59, code: "287082" },
            { tag: "1111111109 s", seconds: 1111111109, code: "081804" },
            { tag: "1234567890 s", seconds: 1234567890, code: "005924" },
            { tag: "2000000000 s", seconds: 2000000000, code: "279037" }
        ];
    }

    function test_card_shows_the_code_of_the_moment(data) {
        const screen = createScreen();
        ScreenTestSupport.setTime(screen.screenState, epochSeconds(data.seconds));
        ScreenTestSupport.setAccounts(screen.screenState, [{ name: "RFC", secret: rfcSecret }]);
        compare(codeText(screen, 0), data.code);
    }

    function test_code_changes_with_the_tick_after_the_window_turns() {
        const screen = createScreen([{ name: "RFC", secret: rfcSecret }]);
        ScreenTestSupport.setTime(screen.screenState, epochSeconds(59));
        ScreenTestSupport.tick(screen.screenState);
        compare(codeText(screen, 0), "287082");

        ScreenTestSupport.setTime(screen.screenState, epochSeconds(60));
        ScreenTestSupport.tick(screen.screenState);
        compare(codeText(screen, 0), "359152");
        compare(screen.screenState.remainingSeconds, 30);
    }

    function test_unusable_secret_still_shows_six_digits_data() {
        return [
            { tag: "empty", secret: "" },
            { tag: "no Base32 character", secret: "!!! 0189 ---" },
            { tag: "spaces only", secret: "    " },
            { tag: "non-ASCII", secret: "ÄÖÜ ключ" }
        ];
    }

    function test_unusable_secret_still_shows_six_digits(data) {
        const screen = createScreen([{ name: "Broken", secret: data.secret }]);
        verify(/^[0-9]{6}$/.test(codeText(screen, 0)), "six digits, got " + codeText(screen, 0));
    }

    function test_a_card_says_why_its_secret_gives_no_accepted_code_data() {
        return [
            { tag: "zero for the letter O", secret: "JBSWY3DPEHPK3PX0",
              warning: "Not Base32: only letters A–Z and digits 2–7" },
            { tag: "empty", secret: "", warning: "No secret yet" },
            { tag: "spaces and hyphens only", secret: " -- ", warning: "No secret yet" },
            { tag: "good", secret: rfcSecret, warning: "" },
            // A short secret may be the service's own: its codes may well be accepted.
            { tag: "cut short", secret: "JBSWY3DP", warning: "" }
        ];
    }

    // The dialog's line, under the code, in the warning colour; the code stays.
    function test_a_card_says_why_its_secret_gives_no_accepted_code(data) {
        const screen = createScreen([{ name: "Mail", secret: data.secret }, { name: "RFC", secret: rfcSecret }]);
        const first = card(screen, 0);
        const line = findChild(first, "secretWarning");
        compare(first.Accessible.description, data.warning);
        verify(/^[0-9]{6}$/.test(codeText(screen, 0)), "the code stays: " + codeText(screen, 0));
        // The line is made only for a card that has something to say.
        verify(!findChild(card(screen, 1), "secretWarning"), "nothing on a good card");
        if (data.warning === "") {
            verify(!line, "no line without a warning");
            return;
        }
        verify(line, "the card has the line");
        verify(line.visible);
        compare(line.text, data.warning);
        verify(Qt.colorEqual(line.color, AppColors.warning));
        const code = findChild(first, "codeLabel");
        verify(line.mapToItem(first, 0, 0).y >= code.mapToItem(first, 0, code.height).y,
               "the line is under the code");
        verify(line.mapToItem(first, 0, line.height).y <= first.height, "the line is inside the card");

        // Drawn, in that colour: the stems of its letters reach it.
        waitForRendering(screen);
        const image = grabImage(screen);
        const origin = line.mapToItem(screen, 0, 0);
        const target = Qt.color(AppColors.warning);
        let inColour = 0;
        for (let y = Math.ceil(origin.y); y < origin.y + line.height; ++y) {
            for (let x = Math.ceil(origin.x); x < origin.x + line.contentWidth; ++x) {
                const pixel = image.pixel(x, y);
                if (Math.abs(pixel.r - target.r) + Math.abs(pixel.g - target.g) + Math.abs(pixel.b - target.b) < 0.1)
                    ++inColour;
            }
        }
        verify(inColour > 20, inColour + " pixels in the warning colour");
    }

    function test_deleting_a_card_removes_exactly_that_account_data() {
        return [
            { tag: "first", index: 0, left: ["Bravo", "Charlie", "Delta"] },
            { tag: "middle", index: 1, left: ["Alpha", "Charlie", "Delta"] },
            { tag: "last", index: 3, left: ["Alpha", "Bravo", "Charlie"] }
        ];
    }

    function test_deleting_a_card_removes_exactly_that_account(data) {
        const screen = createScreen(fourAccounts);
        mouseClick(findChild(card(screen, data.index), "deleteButton"));

        compare(ScreenTestSupport.accountNames(screen.screenState), data.left);
        compare(shownNames(screen), data.left);
    }

    // A double-click on a bin reaches the screen as two clicks: a Button emits clicked on both
    // releases. Between them the next card moves up under the pointer.
    function test_double_click_on_a_bin_deletes_one_account() {
        const screen = createScreen(fourAccounts);
        mouseClick(findChild(card(screen, 0), "deleteButton"));
        // card() lays the list out again, as the frame drawn between the two clicks does.
        mouseClick(findChild(card(screen, 0), "deleteButton"));
        compare(ScreenTestSupport.accountNames(screen.screenState), ["Bravo", "Charlie", "Delta"]);

        // Once the double-click interval has passed, a press deletes again. The wait ends on
        // the screen's own timer: a fixed pause can end before a loaded machine fires it.
        tryCompare(part(screen, "deleteCooldown"), "running", false);
        mouseClick(findChild(card(screen, 0), "deleteButton"));
        compare(ScreenTestSupport.accountNames(screen.screenState), ["Charlie", "Delta"]);
    }

    function test_undo_after_a_delete_puts_the_card_back_in_place() {
        const screen = createScreen(fourAccounts);
        const notice = part(screen, "undoNotice");
        verify(!notice.visible);
        verify(!findChild(notice, "noticeAction"), "a notice's buttons are made when it first shows");
        mouseClick(findChild(card(screen, 1), "deleteButton"));
        verify(notice.visible);
        compare(notice.text, "Deleted");
        // The name in a label of its own, so that it cannot reorder the sentence.
        compare(notice.subject, "Bravo");
        compare(notice.Accessible.name, "Deleted Bravo");
        compare(notice.actionText, "Undo");

        mouseClick(findChild(notice, "noticeAction"));
        compare(shownNames(screen), ["Alpha", "Bravo", "Charlie", "Delta"]);
        verify(!notice.visible);
    }

    function test_the_undo_notice_goes_when_its_time_is_up() {
        const screen = createScreen(fourAccounts);
        ScreenTestSupport.setUndoTime(screen.screenState, 30);
        mouseClick(findChild(card(screen, 1), "deleteButton"));
        const notice = part(screen, "undoNotice");
        tryCompare(notice, "visible", false);
        compare(shownNames(screen), ["Alpha", "Charlie", "Delta"]);
    }

    function test_deleting_the_only_account_leaves_the_screen_whole() {
        const screen = createScreen([{ name: "Only", secret: rfcSecret }]);
        mouseClick(findChild(card(screen, 0), "deleteButton"));
        compare(part(screen, "codeList").count, 0);
        verifyScreenFrame(screen);
    }

    function verifyScreenFrame(screen) {
        const bar = part(screen, "countdownBar");
        verify(bar.visible);
        compare(bar.height, 6);
        compare(bar.width, screen.width);

        const footer = part(screen, "footer");
        verify(footer.visible);
        compare(footer.height, 50);
        compare(footer.width, screen.width);
        const footerBottom = footer.mapToItem(screen, 0, footer.height).y;
        compare(footerBottom, screen.height);

        const button = part(screen, "addButton");
        verify(button.visible);
        const corner = button.mapToItem(screen, button.width, button.height);
        verify(corner.x <= screen.width && corner.x > screen.width - 40, "button at the right");
        verify(corner.y <= screen.height && corner.y > screen.height - 120, "button at the bottom");
        verify(screen.header.visible);
    }

    function test_empty_list_still_shows_the_frame_and_the_watermark() {
        const screen = createScreen();
        compare(part(screen, "codeList").count, 0);
        verifyScreenFrame(screen);

        const watermark = part(screen, "watermark");
        tryCompare(watermark, "status", Image.Ready);
        verify(watermark.visible);
        compare(watermark.width, 300);
        // The logo is square: its height follows from its width.
        compare(watermark.height, 300);
        compare(watermark.opacity, 0.1);
        const centre = watermark.mapToItem(screen.contentItem, 150, watermark.height / 2);
        fuzzyCompare(centre.x, screen.contentItem.width / 2, 1);
        fuzzyCompare(centre.y, screen.contentItem.height / 2, 1);
    }

    function test_missing_logo_leaves_only_the_watermark_out() {
        ignoreWarning(/Cannot open/);
        const screen = createScreen([{ name: "RFC", secret: rfcSecret }],
                                    { logoSource: "qrc:/nowhere/logo.svg" });
        const watermark = part(screen, "watermark");
        tryCompare(watermark, "status", Image.Error);
        verify(!watermark.visible);
        verifyScreenFrame(screen);
        verify(/^[0-9]{6}$/.test(codeText(screen, 0)));
    }

    function test_texts_of_the_screen() {
        const screen = createScreen([{ name: "RFC", secret: rfcSecret }]);
        compare(part(screen, "titleLabel").text, "QORU Authenticator App");
        compare(part(screen, "footerLabel").text, "QORU Authenticator App@2026");

        const code = findChild(card(screen, 0), "codeLabel");
        compare(code.font.pixelSize, 22);
        compare(code.font.weight, Font.Bold);
        compare(code.font.letterSpacing, 4);
    }

    function test_names_are_shown_as_typed_not_as_markup() {
        const typed = "<b>Bank</b> &amp; <i>co</i>";
        const screen = createScreen([{ name: typed, secret: rfcSecret }]);
        const label = findChild(card(screen, 0), "nameLabel");
        metrics.font = label.font;
        metrics.text = typed;
        fuzzyCompare(label.contentWidth, metrics.advanceWidth, 1);
    }

    function test_accessible_names() {
        const screen = createScreen([{ name: "RFC", secret: rfcSecret }]);
        ScreenTestSupport.setTime(screen.screenState, epochSeconds(59));
        ScreenTestSupport.tick(screen.screenState);

        const first = card(screen, 0);
        compare(first.Accessible.name, "RFC, 2 8 7 0 8 2");
        compare(findChild(first, "deleteButton").Accessible.name, "Delete RFC");
        compare(part(screen, "addButton").Accessible.name, "Add account");
    }

    // The software renderer has no shaders: a control that kept Material's own shadow (a
    // layer with a shader effect) would disappear there. The tests run on it.
    function test_software_rendering_draws_every_control() {
        if (GraphicsInfo.api !== GraphicsInfo.Software)
            skip("needs the software renderer (QT_QUICK_BACKEND=software)");
        const screen = createScreen([{ name: "RFC", secret: rfcSecret }]);
        waitForRendering(screen);
        const image = grabImage(screen);
        const brand = Qt.color("#00695C");

        const titleBar = screen.header.mapToItem(screen, 4, 4);
        verify(Qt.colorEqual(image.pixel(titleBar.x, titleBar.y), brand), "title bar drawn");

        const button = part(screen, "addButton");
        const buttonPoint = button.mapToItem(screen, 14, button.height / 2 - 10);
        verify(Qt.colorEqual(image.pixel(buttonPoint.x, buttonPoint.y), brand), "add button drawn");

        const first = card(screen, 0);
        const cardPoint = first.mapToItem(screen, 4, 4);
        verify(Qt.colorEqual(image.pixel(cardPoint.x, cardPoint.y), first.Material.backgroundColor),
               "card drawn");
    }
}
