// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls
import QtTest
import Qoru
import QoruTest

TestCase {
    id: testCase

    name: "AddAccountDialog"
    width: 420
    height: 720
    visible: true
    when: windowShown

    Component {
        id: screenComponent

        TotpScreen {
            id: screenUnderTest

            width: testCase.width
            height: testCase.height
            screenState: ScreenTestSupport.newScreenState(screenUnderTest)
        }
    }

    SignalSpy {
        id: saves

        signalName: "saveFinished"
    }

    function init() {
        ScreenTestSupport.useFaultStore();
    }

    function cleanup() {
        // Lets a store call held by a test end before its screen goes.
        ScreenTestSupport.openGate();
        saves.clear();
    }

    // A screen whose start-up load has ended, with the dialog open.
    function openDialog() {
        const screen = createTemporaryObject(screenComponent, testCase);
        verify(screen);
        tryVerify(() => ScreenTestSupport.readCount() === 1);
        saves.target = screen.screenState;
        const dialog = screen.addAccountDialog();
        tryCompare(dialog, "opened", true);
        return { screen: screen, dialog: dialog };
    }

    function type(text) {
        for (const character of text)
            keyClick(character);
    }

    function isGone(dialog) {
        // The dialog is destroyed once closed.
        return !dialog || !dialog.visible;
    }

    function test_the_dialog_as_the_user_sees_it() {
        const { dialog } = openDialog();
        compare(dialog.title, "Add Account");
        compare(dialog.nameField.placeholderText, "Account Name");
        compare(dialog.secretField.placeholderText, "Base32 Secret");
        compare(dialog.saveButton.text, "Save");
        verify(dialog.saveButton.enabled);
        verify(dialog.modal);
        verify(dialog.nameField.text === "" && dialog.secretField.length === 0);
        // Nothing typed yet: the line under the secret says so.
        const line = findChild(dialog, "secretWarning");
        compare(line.text, "No secret yet");
        verify(line.visible);
        // Only as tall as the two fields, the line and the button need.
        verify(dialog.height < dialog.header.height + dialog.footer.height
               + 2 * dialog.nameField.height + line.height + 120, "height " + dialog.height);
    }

    // The line keeps its place when it empties: the dialog does not jump as the secret is
    // mended.
    function test_the_dialog_keeps_its_height_as_the_secret_is_mended() {
        const { dialog } = openDialog();
        const line = findChild(dialog, "secretWarning");
        const opened = dialog.height;
        dialog.secretField.forceActiveFocus();
        type("JBSWY3DPEHPK3PXP");
        compare(line.text, "");
        compare(dialog.height, opened);
        verify(line.Accessible.ignored, "an empty line is not read out");
    }

    function test_enter_in_the_name_field_moves_on_to_the_secret_data() {
        return [
            { tag: "return", key: Qt.Key_Return, modifiers: Qt.NoModifier },
            { tag: "keypad enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier }
        ];
    }

    // Enter in the name field moves on to the secret field, and saves nothing; Enter there
    // saves.
    function test_enter_in_the_name_field_moves_on_to_the_secret(row) {
        const { screen, dialog } = openDialog();
        verify(dialog.nameField.activeFocus);
        type("Mail");
        keyClick(row.key, row.modifiers);
        verify(dialog.secretField.activeFocus, "the secret field has the focus");
        verify(dialog.opened);
        compare(screen.screenState.accounts.rowCount(), 0);
        compare(ScreenTestSupport.writeCount(), 0);
        type("JBSWY3DPEHPK3PXP");
        keyClick(row.key, row.modifiers);
        tryVerify(() => isGone(dialog));
        compare(ScreenTestSupport.storedList(), '[{"name":"Mail","secret":"JBSWY3DPEHPK3PXP"}]');
    }

    // Enter on an empty secret saves it all the same, as Save does: the line only warns.
    function test_an_empty_secret_is_flagged_and_saved_on_enter() {
        const { screen, dialog } = openDialog();
        type("Mail");
        keyClick(Qt.Key_Return);
        verify(dialog.secretField.activeFocus);
        compare(findChild(dialog, "secretWarning").text, "No secret yet");
        compare(ScreenTestSupport.accessibleView(dialog.secretField).description, "No secret yet");
        keyClick(Qt.Key_Return);
        tryVerify(() => isGone(dialog));
        compare(ScreenTestSupport.storedList(), '[{"name":"Mail","secret":""}]');
    }

    function test_enter_on_save_saves_data() {
        return [
            { tag: "return", key: Qt.Key_Return, modifiers: Qt.NoModifier },
            { tag: "keypad enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier }
        ];
    }

    function test_enter_on_save_saves(row) {
        const { screen, dialog } = openDialog();
        type("Mail");
        keyClick(Qt.Key_Tab);
        type("JBSWY3DPEHPK3PXP");
        keyClick(Qt.Key_Tab);
        verify(dialog.saveButton.activeFocus);
        keyClick(row.key, row.modifiers);
        tryVerify(() => isGone(dialog));
        compare(ScreenTestSupport.accountNames(screen.screenState), ["Mail"]);
        compare(ScreenTestSupport.storedList(), '[{"name":"Mail","secret":"JBSWY3DPEHPK3PXP"}]');
    }

    function test_keyboard_typing_tab_and_enter_save_the_account() {
        const { screen, dialog } = openDialog();
        verify(dialog.nameField.activeFocus, "focus starts in the name field");
        type("Mail");
        keyClick(Qt.Key_Tab);
        verify(dialog.secretField.activeFocus);
        type("JBSWY3DP");
        compare(dialog.secretField.text, "••••••••");
        keyClick(Qt.Key_Tab);
        verify(dialog.saveButton.activeFocus);
        keyClick(Qt.Key_Backtab);
        verify(dialog.secretField.activeFocus);

        keyClick(Qt.Key_Return);
        tryVerify(() => isGone(dialog));
        compare(ScreenTestSupport.accountNames(screen.screenState), ["Mail"]);
        compare(ScreenTestSupport.storedList(), '[{"name":"Mail","secret":"JBSWY3DP"}]');
    }

    function test_a_mistyped_secret_is_flagged_as_it_is_typed_data() {
        return [
            { tag: "zero for the letter O", typed: "JBSWY3DPEHPK3PX0", warning: "Not Base32: only letters A–Z and digits 2–7" },
            { tag: "cut short", typed: "JBSWY3DP", warning: "Too short for a secret: is it complete?" },
            { tag: "spaces only", typed: "   ", warning: "No secret yet", stored: "" },
            { tag: "grouped, lower case", typed: "jbsw y3dp ehpk 3pxp", warning: "" }
        ];
    }

    function test_a_mistyped_secret_is_flagged_as_it_is_typed(row) {
        const { screen, dialog } = openDialog();
        const line = findChild(dialog, "secretWarning");
        compare(line.text, "No secret yet", "before typing");
        dialog.secretField.forceActiveFocus();
        type(row.typed);
        compare(line.text, row.warning);
        compare(line.Accessible.role, Accessible.AlertMessage);
        // What a screen reader reads of the field: its name, and the line as its description.
        const seen = ScreenTestSupport.accessibleView(dialog.secretField);
        compare(seen.name, "Base32 Secret");
        compare(seen.description, row.warning);

        // Only a warning: the secret is saved as typed.
        dialog.nameField.text = "Mail";
        mouseClick(dialog.saveButton);
        tryVerify(() => isGone(dialog));
        const stored = row.stored !== undefined ? row.stored : row.typed;
        compare(ScreenTestSupport.storedList(), '[{"name":"Mail","secret":"' + stored + '"}]');
    }

    function test_the_warning_goes_once_the_secret_is_mended() {
        const { dialog } = openDialog();
        const line = findChild(dialog, "secretWarning");
        dialog.secretField.forceActiveFocus();
        type("JBSWY3DPEHPK3PX0");
        compare(line.text, "Not Base32: only letters A–Z and digits 2–7");
        keyClick(Qt.Key_Backspace);
        type("O");
        compare(line.text, "");
    }

    // Keys pressed in the secret field, as a user presses them: a typed text or a key.
    function press(steps) {
        for (const step of steps) {
            if (typeof step === "string")
                type(step);
            else
                keyClick(step.key, step.modifiers || Qt.NoModifier);
        }
    }

    function test_the_secret_field_edits_as_a_text_field_data() {
        const left = { key: Qt.Key_Left }, right = { key: Qt.Key_Right };
        const home = { key: Qt.Key_Home }, end = { key: Qt.Key_End };
        const backspace = { key: Qt.Key_Backspace }, del = { key: Qt.Key_Delete };
        const shift = (key) => ({ key: key, modifiers: Qt.ShiftModifier });
        const ctrl = (key) => ({ key: key, modifiers: Qt.ControlModifier });
        return [
            { tag: "backspace and delete", steps: ["JBSWYY", backspace, left, left, del], secret: "JBSY" },
            { tag: "home and end", steps: ["BC", home, "A", end, "D"], secret: "ABCD" },
            { tag: "shift+left selects, typing replaces", steps: ["ABCD", shift(Qt.Key_Left), shift(Qt.Key_Left), "X"],
              secret: "ABX" },
            { tag: "shift+home, then backspace", steps: ["ABCD", left, shift(Qt.Key_Home), backspace], secret: "D" },
            { tag: "shift+end, then delete", steps: ["ABCD", home, right, shift(Qt.Key_End), del], secret: "A" },
            { tag: "shift+right selects", steps: ["ABCD", home, shift(Qt.Key_Right), "X"], secret: "XBCD" },
            { tag: "ctrl+a, then typing", steps: ["ABCD", ctrl(Qt.Key_A), "Z"], secret: "Z" },
            { tag: "left collapses a selection", steps: ["ABCD", shift(Qt.Key_Left), shift(Qt.Key_Left), left, "X"],
              secret: "ABXCD" },
            { tag: "no undo", steps: ["ABCD", backspace, ctrl(Qt.Key_Z), ctrl(Qt.Key_Y)], secret: "ABC" },
            { tag: "copy and cut do nothing", steps: ["ABCD", ctrl(Qt.Key_A), ctrl(Qt.Key_C), ctrl(Qt.Key_X), end, "E"],
              secret: "ABCDE" },
            { tag: "ctrl+v pastes at the caret", clipboard: "GEZDGNBV", steps: ["AB", left, ctrl(Qt.Key_V)],
              secret: "AGEZDGNBVB" },
            { tag: "shift+insert pastes over the selection", clipboard: "GEZDGNBV",
              steps: ["ABCD", ctrl(Qt.Key_A), shift(Qt.Key_Insert)], secret: "GEZDGNBV" },
            { tag: "a pasted line break is left out", clipboard: "GEZD\nGNBV\n", steps: [ctrl(Qt.Key_V)],
              secret: "GEZDGNBV" }
        ];
    }

    function test_the_secret_field_edits_as_a_text_field(row) {
        const clipboard = row.clipboard || "kept as it was";
        ScreenTestSupport.setClipboardText(clipboard);
        const { dialog } = openDialog();
        type("Mail");
        keyClick(Qt.Key_Tab);
        press(row.steps);
        compare(dialog.secretField.text, "•".repeat(row.secret.length));
        compare(ScreenTestSupport.clipboardText(), clipboard);
        keyClick(Qt.Key_Return);
        tryVerify(() => isGone(dialog));
        compare(ScreenTestSupport.storedList(), '[{"name":"Mail","secret":"' + row.secret + '"}]');
    }

    function test_a_click_places_the_caret() {
        const { dialog } = openDialog();
        const field = dialog.secretField;
        ScreenTestSupport.setSecret(field, "ABCD");
        verify(dialog.nameField.activeFocus);
        mouseClick(field, field.leftPadding + field.characterWidth + 1, field.height / 2);
        verify(field.activeFocus);
        compare(field.cursorPosition, 1);
        type("X");
        dialog.nameField.text = "Mail";
        keyClick(Qt.Key_Return);
        tryVerify(() => isGone(dialog));
        compare(ScreenTestSupport.storedList(), '[{"name":"Mail","secret":"AXBCD"}]');
    }

    function test_a_long_secret_scrolls_to_keep_the_caret_in_sight() {
        const { dialog } = openDialog();
        const field = dialog.secretField;
        field.forceActiveFocus();
        type("GEZDGNBVGY3TQOJQ".repeat(5));
        const caret = () => field.leftPadding + field.cursorPosition * field.characterWidth - field.contentX;
        verify(field.contentX > 0, "scrolled");
        verify(caret() > field.leftPadding && caret() < field.width - field.rightPadding, "caret at " + caret());
        keyClick(Qt.Key_Home);
        compare(field.contentX, 0);
        compare(caret(), field.leftPadding);
    }

    function test_the_secret_field_reads_as_a_protected_text() {
        const { dialog } = openDialog();
        const field = dialog.secretField;
        field.forceActiveFocus();
        type("JBSW");
        // No input method: no pre-edit text that would hold what is typed.
        verify(!ScreenTestSupport.acceptsInputMethod(field));
        const seen = ScreenTestSupport.accessibleView(field);
        compare(seen.role, Accessible.EditableText);
        verify(seen.passwordEdit);
        verify(seen.focusable);
        // Named as the name field is, by its caption; the line under it as its description.
        compare(seen.name, "Base32 Secret");
        compare(seen.description, "Too short for a secret: is it complete?");
        compare(seen.value, "••••");
        compare(seen.text, "••••");
        compare(ScreenTestSupport.accessibleView(dialog.nameField).name, "Account Name");
    }

    function test_save_trims_both_texts_data() {
        return [
            { tag: "padded", name: "  Bank ", secret: "\tGEZDGNBV  ",
              stored: '[{"name":"Bank","secret":"GEZDGNBV"}]' },
            { tag: "spaces only", name: "   ", secret: "  ",
              stored: '[{"name":"","secret":""}]' },
            { tag: "inner spaces kept", name: " My  Bank ", secret: "GEZD GNBV",
              stored: '[{"name":"My  Bank","secret":"GEZD GNBV"}]' }
        ];
    }

    function test_save_trims_both_texts(row) {
        const { screen, dialog } = openDialog();
        dialog.nameField.text = row.name;
        ScreenTestSupport.setSecret(dialog.secretField, row.secret);
        mouseClick(dialog.saveButton);
        tryVerify(() => isGone(dialog));
        compare(ScreenTestSupport.storedList(), row.stored);
        compare(screen.screenState.accounts.rowCount(), 1);
    }

    function test_the_card_shows_before_the_save_ends_and_two_presses_add_two() {
        const { screen, dialog } = openDialog();
        dialog.nameField.text = "Mail";
        ScreenTestSupport.setSecret(dialog.secretField, "JBSWY3DP");
        ScreenTestSupport.closeGate();
        mouseClick(dialog.saveButton);
        const cards = findChild(screen, "codeList");
        tryVerify(() => cards.itemAtIndex(0) !== null);
        verify(/^[0-9]{6}$/.test(cards.itemAtIndex(0).code));
        verify(dialog.opened, "open until the save has ended");

        mouseClick(dialog.saveButton);
        compare(cards.count, 2);
        ScreenTestSupport.openGate();
        tryVerify(() => isGone(dialog));
        compare(ScreenTestSupport.storedList(),
                '[{"name":"Mail","secret":"JBSWY3DP"},{"name":"Mail","secret":"JBSWY3DP"}]');
    }

    function test_closing_without_save_adds_and_writes_nothing_data() {
        return [
            { tag: "press outside", close: () => mouseClick(testCase, 10, 10) },
            { tag: "escape", close: () => keyClick(Qt.Key_Escape) }
        ];
    }

    function test_closing_without_save_adds_and_writes_nothing(row) {
        const { screen, dialog } = openDialog();
        type("Mail");
        row.close();
        tryVerify(() => isGone(dialog));
        wait(50);
        compare(screen.screenState.accounts.rowCount(), 0);
        compare(ScreenTestSupport.writeCount(), 0);
    }

    function test_reopening_shows_empty_fields() {
        const { screen, dialog } = openDialog();
        type("Mail");
        keyClick(Qt.Key_Tab);
        type("JBSWY3DP");
        keyClick(Qt.Key_Escape);
        tryVerify(() => isGone(dialog));

        const again = screen.addAccountDialog();
        tryCompare(again, "opened", true);
        compare(again.nameField.text, "");
        compare(again.secretField.length, 0);
        verify(again.nameField.activeFocus);
    }

    function test_a_failed_save_keeps_the_dialog_open_and_says_why() {
        const { screen, dialog } = openDialog();
        dialog.nameField.text = "Mail";
        ScreenTestSupport.setSecret(dialog.secretField, "JBSWY3DP");
        ScreenTestSupport.failWrites(true);
        mouseClick(dialog.saveButton);
        tryCompare(saves, "count", 1);
        compare(saves.signalArguments[0][1], false);
        verify(dialog.opened);
        const problem = findChild(dialog.contentItem, "saveProblem");
        verify(problem.visible);
        verify(problem.text.startsWith("Not saved yet: the keyring is locked"), problem.text);
        verify(findChild(dialog.footer, "dialogUnlockButton").visible, "Unlock is offered");
        compare(screen.screenState.accounts.rowCount(), 1);

        // Save again: a second copy, and this time the dialog closes.
        ScreenTestSupport.failWrites(false);
        mouseClick(dialog.saveButton);
        tryVerify(() => isGone(dialog));
        compare(ScreenTestSupport.accountNames(screen.screenState), ["Mail", "Mail"]);
        compare(ScreenTestSupport.storedList(),
                '[{"name":"Mail","secret":"JBSWY3DP"},{"name":"Mail","secret":"JBSWY3DP"}]');
    }

    // The account that waited is stored once the keyring is unlocked from the dialog: the
    // dialog closes by itself, and no second copy is made.
    function test_unlock_in_the_dialog_stores_the_account_and_closes_it() {
        const { screen, dialog } = openDialog();
        dialog.nameField.text = "Mail";
        ScreenTestSupport.setSecret(dialog.secretField, "JBSWY3DP");
        ScreenTestSupport.failWrites(true);
        mouseClick(dialog.saveButton);
        tryCompare(saves, "count", 1);
        const unlock = findChild(dialog.footer, "dialogUnlockButton");
        tryCompare(unlock, "visible", true);
        ScreenTestSupport.failWrites(false);
        mouseClick(unlock);
        tryVerify(() => isGone(dialog));
        compare(ScreenTestSupport.storedList(), '[{"name":"Mail","secret":"JBSWY3DP"}]');
    }
}
