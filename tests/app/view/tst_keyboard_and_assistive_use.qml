// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls
import QtTest
import Qoru
import QoruTest

// The screen used from the keyboard and through assistive programs: a focus ring that can
// be seen on every control, the "Press" action a screen reader performs, and names that
// stay whole and at the leading edge.
TestCase {
    id: testCase

    name: "KeyboardAndAssistiveUse"
    width: 420
    height: 720
    visible: true
    when: windowShown

    readonly property string rfcSecret: "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"
    readonly property string longName: "Long name ".repeat(19) + "at the end"
    readonly property string arabicName: "البنك الوطني"

    Component {
        id: screenComponent

        TotpScreen {
            id: screenUnderTest

            width: testCase.width
            height: testCase.height
            screenState: ScreenTestSupport.newScreenState(screenUnderTest)
        }
    }

    function init() {
        ScreenTestSupport.useFaultStore();
    }

    function cleanup() {
        ScreenTestSupport.openGate();
        ScreenTestSupport.failWrites(false);
    }

    // A screen that starts over these stored accounts, once it shows them.
    function createScreen(accounts) {
        ScreenTestSupport.storeAccounts(accounts);
        const screen = createTemporaryObject(screenComponent, testCase);
        verify(screen);
        tryVerify(() => ScreenTestSupport.readCount() === 1);
        tryVerify(() => screen.screenState.accounts.rowCount() === accounts.length);
        return screen;
    }

    function card(screen, index) {
        const list = findChild(screen, "codeList");
        list.forceLayout();
        return list.itemAtIndex(index);
    }

    function deleteButton(screen, index) {
        return findChild(card(screen, index), "deleteButton");
    }

    function openDialog(screen) {
        const dialog = screen.addAccountDialog();
        tryCompare(dialog, "opened", true);
        return dialog;
    }

    // WCAG's relative luminance and contrast ratio.
    function luminance(colour) {
        const channel = c => c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
        return 0.2126 * channel(colour.r) + 0.7152 * channel(colour.g) + 0.0722 * channel(colour.b);
    }

    function contrast(a, b) {
        const la = luminance(a), lb = luminance(b);
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
    }

    function ringOf(control) {
        for (let i = 0; i < control.children.length; ++i) {
            const child = control.children[i];
            if (child.border && child.border.width === 2 && child.z === 100)
                return child;
        }
        return null;
    }

    // Each control that takes the keyboard focus, found on a screen with one account, its
    // deletion undone by nothing yet and a storage notice showing.
    function test_focus_ring_is_seen_on_every_control_data() {
        return [
            { tag: "delete button", control: (s, d) => deleteButton(s, 0) },
            { tag: "add button", control: (s, d) => findChild(s, "addButton") },
            { tag: "undo", control: (s, d) => findChild(findChild(s, "undoNotice"), "noticeAction") },
            { tag: "dismiss", control: (s, d) => findChild(findChild(s, "storageNotice"), "noticeAction") },
            { tag: "name field", dialog: true, control: (s, d) => d.nameField },
            { tag: "secret field", dialog: true, control: (s, d) => d.secretField },
            { tag: "save", dialog: true, control: (s, d) => d.saveButton }
        ];
    }

    function test_focus_ring_is_seen_on_every_control(row) {
        const screen = createScreen([{ name: "Mail", secret: rfcSecret }, { name: "Bank", secret: rfcSecret }]);
        // A failed save after a delete: both notices show.
        ScreenTestSupport.failWrites(true);
        mouseClick(deleteButton(screen, 1));
        tryVerify(() => findChild(screen, "storageNotice").visible);
        verify(findChild(screen, "undoNotice").visible);
        // The column lays the notices out, and the add button moves up above them, only when
        // the next frame is polished: positions read before that are the old ones.
        waitForRendering(testCase);
        const dialog = row.dialog ? openDialog(screen) : null;
        const control = row.control(screen, dialog);
        verify(control, "the control exists");

        // Away from the control first: what its ring stands on. A card's ring is made the
        // first time its button has the keyboard focus.
        if (dialog)
            control === dialog.nameField ? dialog.saveButton.forceActiveFocus(Qt.MouseFocusReason)
                                         : dialog.nameField.forceActiveFocus(Qt.MouseFocusReason);
        else
            screen.forceActiveFocus(Qt.MouseFocusReason);
        verify(!ringOf(control) || !ringOf(control).visible, "no ring without the focus");
        waitForRendering(testCase);
        const surface = grabImage(testCase);

        control.forceActiveFocus(Qt.TabFocusReason);
        const ring = ringOf(control);
        verify(ring, "the control has a focus ring");
        verify(ring.visible, "the ring shows with the keyboard focus");
        const onRing = ring.mapToItem(testCase, 1, ring.height / 2);
        const before = surface.pixel(onRing.x, onRing.y);
        waitForRendering(testCase);
        const image = grabImage(testCase);
        const after = image.pixel(onRing.x, onRing.y);
        verify(Qt.colorEqual(after, ring.border.color), "ring drawn: " + after);
        // At least 3:1 against what it covered and what lies just outside it.
        const outside = image.pixel(onRing.x - 3, onRing.y);
        verify(contrast(after, before) >= 3, "ring against the surface: " + contrast(after, before));
        verify(contrast(after, outside) >= 3, "ring against its outside: " + contrast(after, outside));
        compare(ring.border.width, 2);
    }

    function test_tab_reaches_a_delete_button_with_its_ring() {
        const screen = createScreen([{ name: "Mail", secret: rfcSecret }]);
        screen.forceActiveFocus();
        const focused = () => testCase.Window.activeFocusItem;
        for (let i = 0; i < 5 && focused().objectName !== "deleteButton"; ++i)
            keyClick(Qt.Key_Tab);
        compare(focused().objectName, "deleteButton", "Tab reaches the delete button");
        verify(ringOf(focused()).visible);
        keyClick(Qt.Key_Space);
        compare(ScreenTestSupport.accountNames(screen.screenState), []);
    }

    readonly property var enterKeys: [
        { name: "return", key: Qt.Key_Return, modifiers: Qt.NoModifier },
        { name: "keypad enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier }
    ]

    // Every kind of button, each with Return and keypad Enter.
    function test_enter_presses_every_kind_of_button_data() {
        const names = (s) => ScreenTestSupport.accountNames(s.screenState);
        const kinds = [
            { tag: "delete", press: (s, d) => deleteButton(s, 0), done: (s) => names(s).length === 1 },
            { tag: "add account", press: (s, d) => findChild(s, "addButton"),
              done: (s) => findChild(s, "addAccountDialog") && findChild(s, "addAccountDialog").opened },
            { tag: "undo", before: (s) => mouseClick(deleteButton(s, 0)),
              press: (s, d) => findChild(findChild(s, "undoNotice"), "noticeAction"), done: (s) => names(s).length === 2 },
            { tag: "dismiss", failWrites: true, before: (s) => mouseClick(deleteButton(s, 0)),
              press: (s, d) => findChild(findChild(s, "storageNotice"), "noticeAction"),
              done: (s) => !findChild(s, "storageNotice").visible },
            { tag: "save", dialog: true, press: (s, d) => d.saveButton,
              done: (s) => names(s).join() === "Mail,Bank,New" && ScreenTestSupport.writeCount() === 1 }
        ];
        const rows = [];
        for (const kind of kinds) {
            for (const key of enterKeys)
                rows.push(Object.assign({}, kind, { tag: kind.tag + ", " + key.name, key: key.key, modifiers: key.modifiers }));
        }
        return rows;
    }

    function test_enter_presses_every_kind_of_button(row) {
        const screen = createScreen([{ name: "Mail", secret: rfcSecret }, { name: "Bank", secret: rfcSecret }]);
        ScreenTestSupport.failWrites(!!row.failWrites);
        if (row.before) {
            row.before(screen);
            // A notice's buttons are made when it first shows.
            tryVerify(() => row.press(screen, null) && row.press(screen, null).visible);
            // A press right after a delete is taken for the second half of a double-click.
            tryCompare(findChild(screen, "deleteCooldown"), "running", false);
        }
        let dialog = null;
        if (row.dialog) {
            dialog = openDialog(screen);
            dialog.nameField.text = "New";
            ScreenTestSupport.setSecret(dialog.secretField, "JBSWY3DPEHPK3PXP");
        }
        const button = row.press(screen, dialog);
        button.forceActiveFocus(Qt.TabFocusReason);
        verify(button.visualFocus, "the button has the keyboard focus");
        keyClick(row.key, row.modifiers);
        tryVerify(() => row.done(screen));
    }

    // Held down, Enter presses once.
    function test_enter_held_down_presses_once() {
        const screen = createScreen([{ name: "Mail", secret: rfcSecret }, { name: "Bank", secret: rfcSecret },
                                     { name: "Shop", secret: rfcSecret }]);
        tryCompare(findChild(screen, "deleteCooldown"), "running", false);
        deleteButton(screen, 0).forceActiveFocus(Qt.TabFocusReason);
        // Longer than a double-click: a second press would delete again.
        ScreenTestSupport.holdKey(deleteButton(screen, 0), Qt.Key_Return, 5, Qt.styleHints.mouseDoubleClickInterval / 2);
        compare(ScreenTestSupport.accountNames(screen.screenState), ["Bank", "Shop"]);
    }

    // Enter in a text field is the field's: it presses no button.
    function test_enter_in_a_text_field_presses_no_button() {
        const screen = createScreen([]);
        const dialog = openDialog(screen);
        dialog.nameField.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Return);
        verify(dialog.secretField.activeFocus);
        compare(ScreenTestSupport.writeCount(), 0);
    }

    function test_a_delete_from_the_keyboard_moves_the_focus_on_data() {
        return [
            { tag: "first, with return", accounts: 3, index: 0, key: Qt.Key_Return, next: "Bank" },
            { tag: "middle, with space", accounts: 3, index: 1, key: Qt.Key_Space, next: "Shop" },
            { tag: "last, with keypad enter", accounts: 3, index: 2, key: Qt.Key_Enter, modifiers: Qt.KeypadModifier,
              next: "Bank" },
            { tag: "the only one", accounts: 1, index: 0, key: Qt.Key_Return, next: "" }
        ];
    }

    // To the next card's bin, else the one before, else the add button; with its ring.
    function test_a_delete_from_the_keyboard_moves_the_focus_on(row) {
        const all = [{ name: "Mail", secret: rfcSecret }, { name: "Bank", secret: rfcSecret },
                     { name: "Shop", secret: rfcSecret }];
        const screen = createScreen(all.slice(0, row.accounts));
        deleteButton(screen, row.index).forceActiveFocus(Qt.TabFocusReason);
        keyClick(row.key, row.modifiers || Qt.NoModifier);
        compare(ScreenTestSupport.accountNames(screen.screenState).length, row.accounts - 1);
        const focused = testCase.Window.activeFocusItem;
        if (row.next === "") {
            compare(focused, findChild(screen, "addButton"));
        } else {
            compare(focused.objectName, "deleteButton");
            compare(focused.Accessible.name, "Delete " + row.next);
        }
        verify(focused.visualFocus, "its ring shows");
        verify(ringOf(focused).visible);
    }

    // A click leaves the focus where the click put it: no ring appears.
    function test_a_delete_by_click_shows_no_ring() {
        const screen = createScreen([{ name: "Mail", secret: rfcSecret }, { name: "Bank", secret: rfcSecret }]);
        mouseClick(deleteButton(screen, 0));
        compare(ScreenTestSupport.accountNames(screen.screenState), ["Bank"]);
        verify(!deleteButton(screen, 0).visualFocus);
    }

    // Ctrl+Z undoes the delete while the notice offers "Undo", and the focus goes back to the
    // bin of the card put back.
    function test_ctrl_z_undoes_a_delete_while_undo_is_offered() {
        const screen = createScreen([{ name: "Mail", secret: rfcSecret }, { name: "Bank", secret: rfcSecret },
                                     { name: "Shop", secret: rfcSecret }]);
        const notice = findChild(screen, "undoNotice");
        deleteButton(screen, 1).forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Space);
        compare(ScreenTestSupport.accountNames(screen.screenState), ["Mail", "Shop"]);
        verify(notice.visible);
        keyClick(Qt.Key_Z, Qt.ControlModifier);
        compare(ScreenTestSupport.accountNames(screen.screenState), ["Mail", "Bank", "Shop"]);
        verify(!notice.visible);
        tryVerify(() => testCase.Window.activeFocusItem === deleteButton(screen, 1));
        verify(deleteButton(screen, 1).visualFocus);
        compare(deleteButton(screen, 1).Accessible.name, "Delete Bank");
        tryVerify(() => ScreenTestSupport.writeCount() === 2);

        // Nothing more to undo.
        keyClick(Qt.Key_Z, Qt.ControlModifier);
        wait(50);
        compare(ScreenTestSupport.accountNames(screen.screenState), ["Mail", "Bank", "Shop"]);
        compare(ScreenTestSupport.writeCount(), 2);
    }

    function test_ctrl_z_does_nothing_once_undo_is_no_longer_offered() {
        const screen = createScreen([{ name: "Mail", secret: rfcSecret }, { name: "Bank", secret: rfcSecret }]);
        ScreenTestSupport.setUndoTime(screen.screenState, 30);
        deleteButton(screen, 0).forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Return);
        tryCompare(findChild(screen, "undoNotice"), "visible", false);
        keyClick(Qt.Key_Z, Qt.ControlModifier);
        compare(ScreenTestSupport.accountNames(screen.screenState), ["Bank"]);
    }

    // In the dialog, Ctrl+Z is the name field's own.
    function test_ctrl_z_in_the_dialog_leaves_the_delete_alone() {
        const screen = createScreen([{ name: "Mail", secret: rfcSecret }, { name: "Bank", secret: rfcSecret }]);
        mouseClick(deleteButton(screen, 0));
        verify(findChild(screen, "undoNotice").visible);
        const dialog = openDialog(screen);
        keyClick(Qt.Key_Z, Qt.ControlModifier);
        compare(ScreenTestSupport.accountNames(screen.screenState), ["Bank"]);
        verify(dialog.opened);
    }

    // An Undo pressed from the keyboard gives the focus to the card put back, too.
    function test_undo_from_the_keyboard_gives_the_focus_to_the_card_put_back() {
        const screen = createScreen([{ name: "Mail", secret: rfcSecret }, { name: "Bank", secret: rfcSecret }]);
        deleteButton(screen, 0).forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Return);
        const undo = findChild(findChild(screen, "undoNotice"), "noticeAction");
        tryCompare(findChild(screen, "deleteCooldown"), "running", false);
        undo.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Return);
        compare(ScreenTestSupport.accountNames(screen.screenState), ["Mail", "Bank"]);
        tryVerify(() => testCase.Window.activeFocusItem === deleteButton(screen, 0));
        compare(deleteButton(screen, 0).Accessible.name, "Delete Mail");
        verify(deleteButton(screen, 0).visualFocus);
    }

    // The cards' items stand among the list's children in the list's order, however late a
    // card was made: screen readers read the cards, and Tab visits their bins, in that order.
    function test_cards_stand_in_the_order_of_the_list_data() {
        return [
            { tag: "put back by an undo", count: 3, change: (s, list) => {
                mouseClick(deleteButton(s, 0));
                tryCompare(findChild(s, "deleteCooldown"), "running", false);
                mouseClick(findChild(findChild(s, "undoNotice"), "noticeAction"));
            } },
            // Cards above the ones still made, made again when scrolled back up to.
            { tag: "made again when scrolled back", count: 40, change: (s, list) => {
                list.positionViewAtIndex(20, ListView.Beginning);
                list.forceLayout();
                list.positionViewAtIndex(14, ListView.Beginning);
            } },
        ];
    }

    function test_cards_stand_in_the_order_of_the_list(row) {
        const accounts = [];
        for (let i = 0; i < row.count; ++i)
            accounts.push({ name: "Account " + i, secret: rfcSecret });
        const screen = createScreen(accounts);
        const list = findChild(screen, "codeList");
        row.change(screen, list);
        list.forceLayout();
        const cards = Array.from(list.contentItem.children)
            .filter(item => item.deleteButton !== undefined && item.visible);
        verify(cards.length >= 2, "cards are made");
        const shown = cards.map(c => c.index);
        const sorted = shown.slice().sort((a, b) => a - b);
        compare(shown, sorted, "the cards' items in the order of the list");
        const first = list.itemAtIndex(sorted[0]);
        first.deleteButton.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Tab);
        compare(testCase.Window.activeFocusItem, list.itemAtIndex(sorted[0] + 1).deleteButton,
                "Tab goes on to the next card's bin");
    }

    // A notice's button pressed from the keyboard hides the notice: the focus goes to the
    // add button, with its ring, not to a button that no longer shows.
    function test_a_notice_closed_from_the_keyboard_leaves_the_focus_on_the_add_button_data() {
        return [
            { tag: "dismiss, with return", button: "noticeAction", key: Qt.Key_Return },
            { tag: "dismiss, with space", button: "noticeAction", key: Qt.Key_Space },
            // The notice goes once the keyring took what waited.
            { tag: "unlock, with return", button: "noticeSecondAction", unlocks: true, key: Qt.Key_Return },
            { tag: "unlock, with space", button: "noticeSecondAction", unlocks: true, key: Qt.Key_Space }
        ];
    }

    function test_a_notice_closed_from_the_keyboard_leaves_the_focus_on_the_add_button(row) {
        const screen = createScreen([{ name: "Mail", secret: rfcSecret }, { name: "Bank", secret: rfcSecret }]);
        ScreenTestSupport.failWrites(true);
        mouseClick(deleteButton(screen, 0));
        const notice = findChild(screen, "storageNotice");
        tryVerify(() => notice.visible);
        tryCompare(findChild(screen, "deleteCooldown"), "running", false);
        compare(findChild(notice, "noticeSecondAction").text, "Unlock");
        findChild(notice, row.button).forceActiveFocus(Qt.TabFocusReason);
        if (row.unlocks)
            ScreenTestSupport.failWrites(false);
        keyClick(row.key);
        tryCompare(notice, "visible", false);
        const addButton = findChild(screen, "addButton");
        tryVerify(() => testCase.Window.activeFocusItem === addButton);
        verify(addButton.visualFocus, "its ring shows");
    }

    // After Save the list shows the new card at its end, clear of the add button, however
    // long the list: here the 30th, added from the keyboard alone.
    function test_the_30th_account_added_comes_into_view() {
        const accounts = [];
        for (let i = 1; i < 30; ++i)
            accounts.push({ name: "Account " + i, secret: rfcSecret });
        const screen = createScreen(accounts);
        const list = findChild(screen, "codeList");
        const button = findChild(screen, "addButton");
        const shown = (index) => {
            list.forceLayout();
            const item = list.itemAtIndex(index);
            if (!item || !item.visible)
                return false;
            const top = item.mapToItem(list, 0, 0).y;
            const bottom = item.mapToItem(screen, 0, item.height).y;
            return top >= 0 && item.mapToItem(list, 0, item.height).y <= list.height
                   && bottom <= button.mapToItem(screen, 0, 0).y;
        };
        verify(!shown(28), "the last card is out of view at first");

        button.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Return);
        tryVerify(() => findChild(screen, "addAccountDialog") && findChild(screen, "addAccountDialog").opened);
        const dialog = findChild(screen, "addAccountDialog");
        for (const character of "Account 30")
            keyClick(character);
        keyClick(Qt.Key_Return);
        for (const character of "JBSWY3DPEHPK3PXP")
            keyClick(character);
        keyClick(Qt.Key_Enter, Qt.KeypadModifier);
        tryVerify(() => !dialog || !dialog.visible);
        const names = ScreenTestSupport.accountNames(screen.screenState);
        compare(names.length, 30);
        compare(names[29], "Account 30", "added at the end");
        tryVerify(() => shown(29), 5000, "the 30th card is in view");
        compare(list.itemAtIndex(29).name, "Account 30");
    }

    // What a screen reader's "Press" does is what a click does.
    function test_press_action_does_what_a_click_does_data() {
        return [
            { tag: "delete", press: (s) => deleteButton(s, 0),
              done: (s) => ScreenTestSupport.accountNames(s.screenState).length === 1 },
            { tag: "add account", press: (s) => findChild(s, "addButton"),
              done: (s) => findChild(s, "addAccountDialog") && findChild(s, "addAccountDialog").opened },
            { tag: "undo", before: (s) => mouseClick(deleteButton(s, 0)),
              press: (s) => findChild(findChild(s, "undoNotice"), "noticeAction"),
              done: (s) => ScreenTestSupport.accountNames(s.screenState).length === 2 },
            { tag: "dismiss", failWrites: true, before: (s) => mouseClick(deleteButton(s, 0)),
              press: (s) => findChild(findChild(s, "storageNotice"), "noticeAction"),
              done: (s) => !findChild(s, "storageNotice").visible }
        ];
    }

    function test_press_action_does_what_a_click_does(row) {
        const screen = createScreen([{ name: "Mail", secret: rfcSecret }, { name: "Bank", secret: rfcSecret }]);
        ScreenTestSupport.failWrites(!!row.failWrites);
        if (row.before) {
            row.before(screen);
            tryVerify(() => row.press(screen) && row.press(screen).visible);
        }
        row.press(screen).Accessible.pressAction();
        tryVerify(() => row.done(screen));
    }

    function test_press_action_on_save_adds_the_account() {
        const screen = createScreen([]);
        const dialog = openDialog(screen);
        dialog.nameField.text = "Mail";
        ScreenTestSupport.setSecret(dialog.secretField, "JBSWY3DP");
        dialog.saveButton.Accessible.pressAction();
        tryVerify(() => !dialog || !dialog.visible);
        compare(ScreenTestSupport.storedList(), '[{"name":"Mail","secret":"JBSWY3DP"}]');
    }

    function test_names_start_at_the_leading_edge_data() {
        return [
            { tag: "right-to-left", name: arabicName },
            { tag: "left-to-right", name: "Mail" }
        ];
    }

    function test_names_start_at_the_leading_edge(row) {
        const screen = createScreen([{ name: row.name, secret: rfcSecret }]);
        const label = findChild(card(screen, 0), "nameLabel");
        verify(label.contentWidth < label.width / 2, "the name is shorter than the card");
        compare(label.effectiveHorizontalAlignment, Text.AlignLeft);
    }

    function test_a_long_name_shows_whole_in_a_tooltip_data() {
        return [
            { tag: "hover", show: (s, c) => mouseMove(findChild(c, "nameLabel"), 20, 8) },
            { tag: "keyboard focus", show: (s, c) => findChild(c, "deleteButton").forceActiveFocus(Qt.TabFocusReason) }
        ];
    }

    function test_a_long_name_shows_whole_in_a_tooltip(row) {
        compare(longName.length, 200);
        const screen = createScreen([{ name: longName, secret: rfcSecret }, { name: "Mail", secret: rfcSecret }]);
        const first = card(screen, 0);
        verify(findChild(first, "nameLabel").truncated, "the name is cut on the card");
        verify(!first.nameToolTip, "no tooltip is made before it shows");

        row.show(screen, first);
        tryVerify(() => first.nameToolTip && first.nameToolTip.visible);
        const tip = first.nameToolTip;
        compare(tip.text, longName);
        compare(tip.contentItem.text, longName);
        verify(!tip.contentItem.truncated);
        verify(tip.width <= screen.width, "the tooltip fits the window: " + tip.width);
        verify(first.Accessible.name.startsWith(longName + ", "), "the whole name is read out");
        compare(findChild(first, "deleteButton").Accessible.name, "Delete " + longName);

        // A name that fits needs no tooltip.
        const second = card(screen, 1);
        findChild(second, "deleteButton").forceActiveFocus(Qt.TabFocusReason);
        mouseMove(findChild(second, "nameLabel"), 5, 5);
        wait(50);
        verify(!card(screen, 1).nameToolTip, "no tooltip is made for a name that fits");
    }

    // Laying out a stored name of megabytes in the tooltip once held the window for minutes;
    // only the first 256 characters are shown, on one line, in the card, the tooltip and
    // to screen readers.
    function test_a_name_of_megabytes_shows_its_start_at_once_data() {
        return [
            { tag: "one line of 1 MB", name: "Bank ".repeat(200000), start: "Bank ".repeat(52).slice(0, 256) },
            { tag: "1 MB of line breaks", name: "Bank\n".repeat(200000), start: "Bank ".repeat(52).slice(0, 256) }
        ];
    }

    function test_a_name_of_megabytes_shows_its_start_at_once(row) {
        const screen = createScreen([{ name: row.name, secret: rfcSecret }]);
        const first = card(screen, 0);
        const label = findChild(first, "nameLabel");
        const expected = row.start + "\u2026";
        compare(label.text, expected);
        compare(label.lineCount, 1);
        findChild(first, "deleteButton").forceActiveFocus(Qt.TabFocusReason);
        tryVerify(() => first.nameToolTip && first.nameToolTip.visible);
        compare(first.nameToolTip.contentItem.text, expected);
        compare(findChild(first, "deleteButton").Accessible.name, "Delete " + expected);
    }

    function test_the_last_card_scrolls_clear_of_the_add_button() {
        const accounts = [];
        for (let i = 0; i < 8; ++i)
            accounts.push({ name: "Account " + i, secret: rfcSecret });
        const screen = createScreen(accounts);
        screen.width = 320;
        screen.height = 400;
        const list = findChild(screen, "codeList");
        list.forceLayout();
        list.contentY = list.originY + list.contentHeight + list.bottomMargin - list.height;
        list.forceLayout();
        const last = list.itemAtIndex(accounts.length - 1);
        verify(last, "the last card is built");
        const button = findChild(screen, "addButton");
        const lastBottom = last.mapToItem(screen, 0, last.height).y;
        const buttonTop = button.mapToItem(screen, 0, 0).y;
        verify(lastBottom <= buttonTop, "last card ends at " + lastBottom + ", button starts at " + buttonTop);
    }

    function test_list_and_countdown_as_assistive_programs_see_them() {
        const screen = createScreen([{ name: "Mail", secret: rfcSecret }]);
        const list = findChild(screen, "codeList");
        compare(list.Accessible.role, Accessible.List);
        compare(list.Accessible.name, "Accounts");
        compare(card(screen, 0).Accessible.role, Accessible.ListItem);
        compare(findChild(screen, "undoNotice").Accessible.role, Accessible.AlertMessage);
        compare(findChild(screen, "storageNotice").Accessible.role, Accessible.AlertMessage);
    }
}
