// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls
import QtTest
import Qoru
import QoruTest

// The root window never closes over accounts not stored yet: a close asks first, and the
// keyring's Unlock in the notice and in that dialog.
TestCase {
    id: testCase

    name: "UnsavedChanges"
    when: windowShown

    Component {
        id: appComponent

        MyApp {
            id: appUnderTest

            screenState: ScreenTestSupport.newScreenState(appUnderTest)
        }
    }

    function init() {
        ScreenTestSupport.useFaultStore();
    }

    function cleanup() {
        ScreenTestSupport.failWrites(false);
        ScreenTestSupport.openGate();
    }

    function findNamed(item, name) {
        if (item.objectName === name)
            return item;
        const children = item.children !== undefined ? item.children : [];
        for (let i = 0; i < children.length; ++i) {
            const found = findNamed(children[i], name);
            if (found)
                return found;
        }
        return null;
    }

    // A window whose store has refused the save of "Mail" (a locked keyring).
    function windowWithAnAccountNotStored() {
        const window = createTemporaryObject(appComponent, testCase);
        verify(window);
        tryVerify(() => ScreenTestSupport.readCount() === 1);
        const screen = window.contentItem.children[0];
        ScreenTestSupport.failWrites(true);
        screen.screenState.addAccount("Mail", null);
        tryVerify(() => screen.screenState.storageFailing);
        compare(window.unsavedChangesDialog, null, "the dialog is made by a close, not at start");
        return {window: window, screen: screen};
    }

    function test_the_notice_counts_what_waits_and_offers_unlock() {
        const shown = windowWithAnAccountNotStored();
        const notice = findNamed(shown.screen, "storageNotice");
        verify(notice.visible);
        compare(notice.text, "Not saved yet: the keyring is locked. It will be saved as soon as it "
                + "is unlocked. 1 account waits");
        compare(notice.secondActionText, "Unlock");
        compare(notice.actionText, "Dismiss");

        ScreenTestSupport.failWrites(false);
        mouseClick(findNamed(notice, "noticeSecondAction"));
        tryCompare(notice, "visible", false);
        compare(ScreenTestSupport.storedList(), '[{"name":"Mail","secret":""}]');
    }

    // Enter, as Escape and the button, keeps the window: the safe choice is the default.
    function test_closing_keeps_the_window_and_names_the_account_data() {
        return [{tag: "Enter", key: Qt.Key_Return}, {tag: "Escape", key: Qt.Key_Escape}];
    }

    function test_closing_keeps_the_window_and_names_the_account(row) {
        const shown = windowWithAnAccountNotStored();
        shown.window.close();
        verify(shown.window.visible, "the window stays");
        const dialog = shown.window.unsavedChangesDialog;
        tryCompare(dialog, "opened", true);
        const names = findNamed(dialog.contentItem, "unsavedAccountList");
        compare(names.count, 1);
        compare(names.itemAtIndex(0).children[0].text, "Mail");
        compare(findNamed(dialog.contentItem, "unsavedReason").text, "The keyring is locked.");
        verify(dialog.keepButton.activeFocus, "Keep window open has the focus");

        keyClick(row.key);
        tryCompare(dialog, "visible", false);
        verify(shown.window.visible);
        verify(!ScreenTestSupport.storedList(), "nothing stored");
    }

    function test_unlocking_from_the_dialog_stores_the_account_and_closes_the_window() {
        const shown = windowWithAnAccountNotStored();
        shown.window.close();
        tryCompare(shown.window.unsavedChangesDialog, "opened", true);
        const retry = findNamed(shown.window.unsavedChangesDialog.footer, "unsavedRetryButton");
        compare(retry.text, "Unlock");
        ScreenTestSupport.failWrites(false);
        mouseClick(retry);
        tryCompare(shown.window, "visible", false);
        compare(ScreenTestSupport.storedList(), '[{"name":"Mail","secret":""}]');
    }

    function test_close_anyway_closes_the_window() {
        const shown = windowWithAnAccountNotStored();
        shown.window.close();
        tryCompare(shown.window.unsavedChangesDialog, "opened", true);
        mouseClick(findNamed(shown.window.unsavedChangesDialog.footer, "closeAnywayButton"));
        tryCompare(shown.window, "visible", false);
    }

    function test_a_window_with_everything_stored_closes_at_once() {
        const window = createTemporaryObject(appComponent, testCase);
        tryVerify(() => ScreenTestSupport.readCount() === 1);
        const screen = window.contentItem.children[0];
        screen.screenState.addAccount("Mail", null);
        tryVerify(() => !screen.screenState.hasUnsavedChanges);
        window.close();
        compare(window.visible, false);
        compare(window.unsavedChangesDialog, null, "no dialog is made when nothing waits");
    }

    // A close during a save that is only under way waits for it, then closes by itself.
    function test_a_close_during_a_save_waits_for_it() {
        const window = createTemporaryObject(appComponent, testCase);
        tryVerify(() => ScreenTestSupport.readCount() === 1);
        const screen = window.contentItem.children[0];
        ScreenTestSupport.closeGate();
        screen.screenState.addAccount("Mail", null);
        window.close();
        verify(window.visible);
        ScreenTestSupport.openGate();
        tryCompare(window, "visible", false);
        compare(ScreenTestSupport.storedList(), '[{"name":"Mail","secret":""}]');
    }
}
