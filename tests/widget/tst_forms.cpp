// SPDX-License-Identifier: MIT
#include "platform/actions.h"
#include "platform/application.h"
#include "platform/exception.h"
#include "platform/forms.h"
#include "platform/sysutils.h"
#include "platform/windows.h"
#include "tests/common/message_boxes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

/// A form that counts its hooks and remembers whether its handle existed at each.
class ProbeForm : public TForm {
public:
    // The hooks are assigned in the constructor so that they are in place before TForm::Create()
    // runs the create step. A test or subclass that assigns OnCreate or OnShow anew replaces the
    // hook set here, and its bookkeeping with it.
    explicit ProbeForm(QWidget *owner = nullptr) : TForm(owner)
    {
        OnCreate = [this] { handleAtCreate = HandleAllocated(); };
        OnShow = [this] {
            ++shows;
            handleAtShow = HandleAllocated();
        };
        OnClose = [this] { ++closes; };
    }
    int shows = 0;
    int closes = 0;
    // Both flags start at the opposite of what the tests expect, so a hook that did not run shows
    // up as a failure: handleAtCreate has to turn false and handleAtShow true.
    bool handleAtCreate = true;
    bool handleAtShow = false;
};

/// A form that asks for a taskbar entry of its own, as the clock does.
class AppWindowForm : public TForm {
protected:
    // Takes effect when the window is first made, not at construction. The base class fills the
    // record first and the bit is then added with |=, so whatever the base put into ExStyle stays.
    void CreateParams(TCreateParams &params) override
    {
        TForm::CreateParams(params);
        params.ExStyle |= WS_EX_APPWINDOW;
    }
};

} // namespace

// QTest runs the private slots in the order declared here, which need not be the order of the
// bodies below. A slot ending in _data supplies the rows for the test of the same name, while
// initTestCase(), init() and cleanup() are hooks that QTest finds by name.
class tst_Forms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showModalEndsWith_data();
    void showModalEndsWith();
    void resultSetWhileShowingEndsAtOnce();
    void modalHandlerAnswersWithoutTheLoop_data();
    void modalHandlerAnswersWithoutTheLoop();
    void handleExistsFromTheShowStepOn();
    void exceptionsInCreateAndShowAreReportedAndTheFormGoesOn();
    void timerKeepsRunningAfterAGuardedException();

    void directStartEndsRunWithoutShowingTheMainForm();
    void closingTheShownMainFormEndsRun();

    void actionListFirstMatch_data();
    void actionListFirstMatch();
    void keysReachActionsThenPreviewThenWidget_data();
    void keysReachActionsThenPreviewThenWidget();
    void exceptionInAnActionIsReportedAndTheKeyTaken();
    void escAndEnterPressTheCancelAndDefaultButtons();
    void borderIconsOutlastOtherStyleChanges();

    void extendedStyleAndApplicationWindow();
    void versionRecord();

private:
    // Holds the message boxes recorded since init(), oldest first, so a test can check their
    // number, caption and text after the error has been handled.
    QList<MessageBoxRequest> m_boxes;
};

// Runs once, before the first test. init() and cleanup() run around each data row instead, so
// state that has to be fresh per row belongs there.
void tst_Forms::initTestCase()
{
    Application->Initialize();
}

void tst_Forms::init()
{
    m_boxes.clear();
    // The last part of this path is what an error box carries as its caption:
    // exceptionsInCreateAndShowAreReportedAndTheFormGoesOn() expects "quorvane".
    SetProgramFilePathForTesting(QStringLiteral("/opt/quorvane/quorvane"));
    RecordMessageBoxes(m_boxes);
}

// Runs after a failed row too. Handlers installed by a test may hold references to its locals, so
// they have to be dropped before the next row starts; the application is reset because some tests
// terminate it, give it a main form or turn ShowMainForm off.
void tst_Forms::cleanup()
{
    TForm::SetModalHandlerForTesting({});
    SetMessageBoxHandlerForTesting({});
    SetProgramFilePathForTesting({});
    Application->ResetForTesting();
}

// Only an explicit modal result comes back as itself, and 7 stands for a value passed through
// unchanged. The ways of ending that name no result give mrCancel.
void tst_Forms::showModalEndsWith_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");

    QTest::newRow("modal result OK") << "ok" << mrOK;
    QTest::newRow("modal result 7") << "seven" << 7;
    QTest::newRow("close()") << "close" << mrCancel;
    QTest::newRow("TForm::Close") << "Close" << mrCancel;
    QTest::newRow("posted WM_CLOSE") << "post" << mrCancel;
    QTest::newRow("application terminated") << "terminate" << mrCancel;
}

void tst_Forms::showModalEndsWith()
{
    QFETCH(QString, how);
    QFETCH(int, result);

    auto form = std::unique_ptr<ProbeForm>(TForm::Create<ProbeForm>());
    // Everything is queued from inside the modal showing, as a user's action would be.
    form->OnShow = [&] {
        // This handler takes the place of the counting one from ProbeForm, so it has to count the
        // showing itself for the check on shows below.
        ++form->shows;
        // A zero timer fires only once an event loop runs, which here is the modal loop inside
        // ShowModal(). With the form as context the call is dropped if the form is destroyed
        // first.
        QTimer::singleShot(0, form.get(), [&] {
            if (how == "ok")
                form->SetModalResult(mrOK);
            else if (how == "seven")
                form->SetModalResult(7);
            else if (how == "close")
                form->close();
            else if (how == "Close")
                form->Close();
            else if (how == "post")
                PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
            else
                Application->Terminate();
        });
    };

    QCOMPARE(form->ShowModal(), result);
    QCOMPARE(form->ModalResult(), result);
    QCOMPARE(form->shows, 1);
    // Whichever way the showing ends, the close step runs exactly once, also when only the modal
    // result was set or the application was terminated.
    QCOMPARE(form->closes, 1);
    QVERIFY(form->isHidden());
    QVERIFY(!form->InModalShowing());
    QVERIFY(m_boxes.isEmpty());
}

// Covers a result that is there before the modal loop has waited for anything: nothing is queued
// in the first showing, so ShowModal() has to notice the result by itself or it would not return.
void tst_Forms::resultSetWhileShowingEndsAtOnce()
{
    auto form = std::unique_ptr<ProbeForm>(TForm::Create<ProbeForm>());
    form->OnShow = [&] { form->SetModalResult(mrOK); };
    QCOMPARE(form->ShowModal(), mrOK);
    QCOMPARE(form->closes, 1);

    // A second showing starts afresh, not with the last result.
    form->OnShow = [&] { QTimer::singleShot(0, form.get(), [&] { form->Close(); }); };
    // Had mrOK survived from the first showing, this call would return mrOK before the queued
    // Close() ran. The close count goes from 1 to 2 because the same form is used again.
    QCOMPARE(form->ShowModal(), mrCancel);
    QCOMPARE(form->closes, 2);
}

void tst_Forms::modalHandlerAnswersWithoutTheLoop_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");

    QTest::newRow("OK") << mrOK << mrOK;
    QTest::newRow("Cancel") << mrCancel << mrCancel;
    QTest::newRow("0 counts as Cancel") << mrNone << mrCancel;
}

void tst_Forms::modalHandlerAnswersWithoutTheLoop()
{
    QFETCH(int, answer);
    QFETCH(int, result);

    ProbeForm owner;
    // The dialog is a child of owner and is deleted with it at the end of the test, so a plain
    // pointer is enough here.
    auto *dialog = TForm::Create<ProbeForm>(&owner);
    auto *edit = new QLineEdit(dialog);
    QList<TForm *> asked;
    // A value returned from the handler ends the showing in place of the modal loop. The handler
    // runs inside ShowModal(), after the show step, and can work the form's widgets as a user
    // would.
    TForm::SetModalHandlerForTesting([&](TForm &form) -> std::optional<int> {
        asked.append(&form);
        // mrAbort is no row's expected result, so a handler called too early fails the comparison
        // of ShowModal() instead of passing unnoticed.
        if (!form.isVisible() || dialog->shows != 1)
            return mrAbort; // the handler is to see the form shown
        QTest::keyClicks(edit, QStringLiteral("typed"));
        return answer;
    });

    QCOMPARE(dialog->ShowModal(), result);
    QCOMPARE(asked, QList<TForm *>{dialog});
    QCOMPARE(edit->text(), QStringLiteral("typed"));
    QCOMPARE(dialog->closes, 1);
    QVERIFY(dialog->isHidden());
    // Hiding the dialog leaves it a window of its own that still belongs to owner: neither the
    // window flag nor the parent is lost by the modal showing.
    QVERIFY(dialog->isWindow());
    QCOMPARE(dialog->parentWidget(), &owner);
}

void tst_Forms::handleExistsFromTheShowStepOn()
{
    auto form = std::unique_ptr<ProbeForm>(TForm::Create<ProbeForm>());
    // The flag was taken inside the create step and the call here comes after it. Both have to say
    // no, which also shows that asking with HandleAllocated() does not itself make the handle.
    QVERIFY(!form->handleAtCreate);
    QVERIFY(!form->HandleAllocated());
    TForm::SetModalHandlerForTesting([](TForm &) { return std::optional<int>(mrOK); });
    form->ShowModal();
    QVERIFY(form->handleAtShow);
}

void tst_Forms::exceptionsInCreateAndShowAreReportedAndTheFormGoesOn()
{
    // Both hooks count before they throw, so the counters tell that a step ran once even though it
    // did not finish.
    class Failing : public TForm {
    public:
        Failing()
        {
            OnCreate = [this] {
                ++createSteps;
                throw EListError("List index out of bounds (1)");
            };
            OnShow = [this] {
                ++showSteps;
                throw Exception("show failed");
            };
        }
        int createSteps = 0;
        int showSteps = 0;
    };

    auto form = std::unique_ptr<Failing>(TForm::Create<Failing>());
    QCOMPARE(form->createSteps, 1);
    QCOMPARE(m_boxes.size(), 1);
    // The text ends in a bracket and is shown as it is. A message that ends in a letter gets a
    // full stop, as "show failed" does further down.
    QCOMPARE(m_boxes[0].Text, QStringLiteral("List index out of bounds (1)"));

    // Showing goes on after the failed show step: the modal loop runs until the close request.
    PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
    // The close request was posted before this call and waits in the queue until the modal loop
    // delivers it. If the failed show step had broken off the showing, the result would not be
    // this mrCancel from the loop.
    QCOMPARE(form->ShowModal(), mrCancel);
    QCOMPARE(form->showSteps, 1);
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(int(m_boxes[1].Kind), int(MessageBoxKind::Error));
    QCOMPARE(m_boxes[1].Caption, QStringLiteral("quorvane"));
    QCOMPARE(m_boxes[1].Text, QStringLiteral("show failed."));
}

void tst_Forms::timerKeepsRunningAfterAGuardedException()
{
    QTimer timer;
    timer.setInterval(0);
    int ticks = 0;
    // GuardedSlot() wraps the callback so that an exception is reported as a message box and does
    // not travel into Qt's event loop, which does not support exceptions passing through it.
    connect(&timer, &QTimer::timeout, this, GuardedSlot([&] {
                ++ticks;
                throw Exception("tick failed");
            }));
    timer.start();
    // QTRY_VERIFY runs the event loop until the condition holds or its time is up. With interval 0
    // the timer may tick more than three times before it is stopped, so the number of boxes is
    // compared with ticks and not with 3.
    QTRY_VERIFY(ticks >= 3);
    timer.stop();
    QVERIFY(timer.interval() == 0);
    // One box per failed tick, and nothing else stopped the timer.
    QCOMPARE(m_boxes.size(), ticks);
    for (const MessageBoxRequest &box : std::as_const(m_boxes))
        QCOMPARE(box.Text, QStringLiteral("tick failed."));
}

namespace {

/// The setup window's direct start: while it is created, a modal form runs and closes, and the
/// main form posts itself a close request with the show switch off.
class DirectStartForm : public ProbeForm {
public:
    // Replaces the OnCreate of ProbeForm, so handleAtCreate keeps its starting value in this
    // class; the show and close counters go on working.
    DirectStartForm()
    {
        OnCreate = [this] {
            mainFormDuringCreate = Application->MainForm();
            // The clock has this form as its owner but is destroyed by the unique_ptr when the
            // hook ends. A Qt child that is deleted first takes itself off its parent, so it is
            // not deleted twice.
            std::unique_ptr<ProbeForm> clock(TForm::Create<ProbeForm>(this));
            PostMessageA(clock->Handle(), WM_CLOSE, 0, 0);
            clockResult = clock->ShowModal();
            // Posted after the clock's modal loop has ended. Posted earlier, the request could be
            // delivered by that nested loop while this form is still being created, and closes
            // would no longer be 0 after CreateForm().
            PostMessageA(Handle(), WM_CLOSE, 0, 0);
        };
    }
    // Starts as this so that the nullptr expected by the test can only come from the create step
    // having run.
    TForm *mainFormDuringCreate = this;
    int clockResult = 0;
};

} // namespace

// Follows a whole start: CreateForm() runs the create step with its nested modal form, and Run()
// then meets the close request waiting in the queue. Closing the main form terminates the
// application although the form was not shown.
void tst_Forms::directStartEndsRunWithoutShowingTheMainForm()
{
    Application->ShowMainForm = false;
    DirectStartForm *form = nullptr;
    Application->CreateForm(form);
    QVERIFY(form);
    QCOMPARE(form->mainFormDuringCreate, nullptr);
    QCOMPARE(Application->MainForm(), form);
    QCOMPARE(form->clockResult, mrCancel);
    QCOMPARE(form->closes, 0); // the close request waits for the message loop

    // A second form does not become the main form.
    ProbeForm *second = nullptr;
    // The main form is the first one made by CreateForm(). It was still unset during that form's
    // own create step, as mainFormDuringCreate shows.
    Application->CreateForm(second);
    QCOMPARE(Application->MainForm(), form);

    Application->Run();
    QVERIFY(Application->Terminated());
    QCOMPARE(form->shows, 0);
    QCOMPARE(form->closes, 1);
    QVERIFY(!form->isVisible());
}

void tst_Forms::closingTheShownMainFormEndsRun()
{
    ProbeForm *form = nullptr;
    Application->CreateForm(form);
    // Assigned after CreateForm() and before Run(), which is what shows the main form. The close
    // is queued from the show step, so it arrives once the message loop is running.
    form->OnShow = [&] {
        ++form->shows;
        QTimer::singleShot(0, form, [&] { form->close(); });
    };
    Application->Run();
    QVERIFY(Application->Terminated());
    QCOMPARE(form->shows, 1);
    QCOMPARE(form->closes, 1);
    QVERIFY(form->isHidden());
}

void tst_Forms::actionListFirstMatch_data()
{
    // Four actions as the clock has them, the third and fourth keys given per row.
    QTest::addColumn<int>("thirdKey");
    QTest::addColumn<int>("fourthKey");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QString>("ran");
    QTest::addColumn<bool>("taken");

    // The low byte is the letter's code, 0x52 for R and 0x51 for Q, and 0x8000 marks Alt. The row
    // with 0x4051 keeps the byte of Q under a different modifier and must not match.
    const int altR = 0x8052, altP = 0x8050, altQ = 0x8051, altM = 0x804D;
    QTest::newRow("own key") << altQ << altM << altQ << "quit" << true;
    QTest::newRow("first of the list") << altQ << altM << altR << "restart" << true;
    QTest::newRow("quit key equal to restart: restart only") << altR << altM << altR << "restart" << true;
    QTest::newRow("quit key equal to pause: handler-less pause swallows") << altP << altM << altP << "" << true;
    QTest::newRow("quit and minimize equal: quit only") << altQ << altQ << altQ << "quit" << true;
    QTest::newRow("no action carries it") << altQ << altM << 0x8041 << "" << false;
    QTest::newRow("other modifier") << altQ << altM << 0x4051 << "" << false;
    // A key of 0 means that the action has none. Without that rule a pressed value of 0 would
    // match the third action here and run it.
    QTest::newRow("actions without a key ignore 0") << 0 << 0 << 0 << "" << false;
}

void tst_Forms::actionListFirstMatch()
{
    QFETCH(int, thirdKey);
    QFETCH(int, fourthKey);
    QFETCH(int, pressed);
    QFETCH(QString, ran);
    QFETCH(bool, taken);

    QStringList runs;
    TActionList list;
    list.Add(QStringLiteral("actRestart"), 0x8052, [&] { runs << "restart"; });
    // Added without a handler: the action still matches its key and ends the search, so a later
    // action with the same key does not run.
    list.Add(QStringLiteral("actPause"), 0x8050);
    list.Add(QStringLiteral("actNext"), TShortCut(thirdKey), [&] { runs << "quit"; });
    list.Add(QStringLiteral("actMinimize"), TShortCut(fourthKey), [&] { runs << "minimize"; });

    // IsShortCut() both looks up and runs the action, before it returns. Its result tells whether
    // the key was taken, which is true for the pause action even though runs stays empty.
    QCOMPARE(list.IsShortCut(TShortCut(pressed)), taken);
    QCOMPARE(runs, ran.isEmpty() ? QStringList() : QStringList{ran});
}

void tst_Forms::keysReachActionsThenPreviewThenWidget_data()
{
    QTest::addColumn<bool>("keyPreview");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Each row is traced by this string: "key 97" is the form's handler seeing the character a,
    // "action" is the action list taking the key, and an empty string means that neither saw it.
    QTest::addColumn<QString>("events"); // what the action and the form's key handler saw
    QTest::addColumn<QString>("editText");

    QTest::newRow("preview: Esc stops at the form") << true << int(Qt::Key_Escape) << 0 << "key 27" << "";
    QTest::newRow("preview: a letter goes on") << true << int(Qt::Key_A) << 0 << "key 97" << "a";
    // The line edit does not accept Enter and Qt passes it on to the parent. The form has seen it
    // in the preview by then, so a second "key 13" would mean that it was handled twice.
    QTest::newRow("preview: Enter the edit leaves is seen once") << true << int(Qt::Key_Return) << 0 << "key 13" << "";
    QTest::newRow("preview: action key never reaches the form")
        << true << int(Qt::Key_R) << int(Qt::AltModifier) << "action" << "";
    QTest::newRow("no preview: the edit takes the letter") << false << int(Qt::Key_A) << 0 << "" << "a";
    QTest::newRow("no preview: the action still comes first")
        << false << int(Qt::Key_R) << int(Qt::AltModifier) << "action" << "";
    QTest::newRow("no preview: Esc the edit leaves reaches the form once")
        << false << int(Qt::Key_Escape) << 0 << "key 27" << "";
}

void tst_Forms::keysReachActionsThenPreviewThenWidget()
{
    QFETCH(bool, keyPreview);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, events);
    QFETCH(QString, editText);

    QStringList seen;
    auto form = std::unique_ptr<TForm>(TForm::Create<TForm>());
    auto *edit = new QLineEdit(form.get());
    TActionList list;
    list.Add(QStringLiteral("actRestart"), 0x8052, [&] { seen << "action"; });
    form->SetActionList(&list);
    form->SetKeyPreview(keyPreview);
    // The handler gets the character by reference and swallows it by setting it to 0. Only Esc is
    // swallowed here, so a previewed letter still reaches the edit.
    form->OnKeyPress = [&](char &pressed) {
        seen << QStringLiteral("key %1").arg(int(pressed));
        if (pressed == 27)
            pressed = 0;
    };
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(seen.join(u','), events);
    QCOMPARE(edit->text(), editText);
}

// The first action throws, and its key still counts as taken: neither the second action with the
// same key nor the form's key handler gets to see it.
void tst_Forms::exceptionInAnActionIsReportedAndTheKeyTaken()
{
    auto form = std::unique_ptr<TForm>(TForm::Create<TForm>());
    TActionList list;
    list.Add(QStringLiteral("actRestart"), 0x8052, [] { throw EListError("List index out of bounds (2)"); });
    int later = 0;
    list.Add(QStringLiteral("actOther"), 0x8052, [&] { ++later; });
    form->SetActionList(&list);
    form->SetKeyPreview(true);
    int keys = 0;
    form->OnKeyPress = [&](char &) { ++keys; };
    form->show();

    QTest::keyClick(form.get(), Qt::Key_R, Qt::AltModifier);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].Text, QStringLiteral("List index out of bounds (2)"));
    QCOMPARE(later, 0);
    QCOMPARE(keys, 0);

    // The form goes on taking keys.
    QTest::keyClick(form.get(), Qt::Key_X);
    QCOMPARE(keys, 1);
}

void tst_Forms::escAndEnterPressTheCancelAndDefaultButtons()
{
    auto form = std::unique_ptr<TForm>(TForm::Create<TForm>());
    auto *edit = new QLineEdit(form.get());
    auto *ok = new QPushButton(QStringLiteral("OK"), form.get());
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), form.get());
    form->SetDefaultButton(ok);
    form->SetCancelButton(cancel);
    QSignalSpy okClicks(ok, &QPushButton::clicked);
    QSignalSpy cancelClicks(cancel, &QPushButton::clicked);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    edit->setFocus();

    // Focus is in the edit, which leaves both keys to the form; the form turns Enter into a click
    // on the default button and Esc into one on the cancel button.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(okClicks.size(), 1);
    QCOMPARE(cancelClicks.size(), 1);

    // Enter on a focused button presses that button, not the default one.
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    QCOMPARE(okClicks.size(), 1);
    QCOMPARE(cancelClicks.size(), 2);
}

void tst_Forms::extendedStyleAndApplicationWindow()
{
    QWidget *app = Application->Handle();
    QVERIFY(app);
    QCOMPARE(app->size(), QSize(0, 0));

    // The setup window's sequence on the application's window; it never shows on screen.
    QCOMPARE(ShowWindow(app, SW_HIDE), 0);
    const long before = GetWindowLongA(app, GWL_EXSTYLE);
    QCOMPARE(SetWindowLongA(app, GWL_EXSTYLE, before | WS_EX_TOOLWINDOW), before);
    QCOMPARE(ShowWindow(app, SW_SHOW), 0);
    QCOMPARE(ShowWindow(app, SW_SHOW), 1);
    QVERIFY(!app->isVisible());
    QCOMPARE(GetWindowLongA(app, GWL_EXSTYLE), before | WS_EX_TOOLWINDOW);
    // An index other than GWL_EXSTYLE reads as 0, even while the extended style holds bits.
    QCOMPARE(GetWindowLongA(app, -16), 0L);

    // A form's creation parameters become its extended style when its window is first made.
    AppWindowForm form;
    QCOMPARE(GetWindowLongA(&form, GWL_EXSTYLE), 0L);
    form.show();
    QCOMPARE(GetWindowLongA(&form, GWL_EXSTYLE), WS_EX_APPWINDOW);
    // The application's window outlives this test, so its extended style is put back.
    SetWindowLongA(app, GWL_EXSTYLE, before);
}

void tst_Forms::versionRecord()
{
    OSVERSIONINFOA info{};
    QCOMPARE(GetVersionExA(&info), 0); // the size field must say which record it is
    // With the size filled in the call succeeds and returns 1; with the zeroed record above it was
    // refused.
    info.dwOSVersionInfoSize = sizeof info;
    QCOMPARE(GetVersionExA(&info), 1);
    QVERIFY(info.dwMajorVersion >= 6);

    SetVersionForTesting(5);
    QCOMPARE(GetVersionExA(&info), 1);
    QCOMPARE(info.dwMajorVersion, DWORD(5));
    // cleanup() does not touch the version, so the test has to undo its own override.
    SetVersionForTesting(0);
}

// A single-line border without minimise and maximise boxes keeps going without them when
// the form's other styles change, which rebuild the window's flags.
void tst_Forms::borderIconsOutlastOtherStyleChanges()
{
    auto form = std::unique_ptr<ProbeForm>(TForm::Create<ProbeForm>());
    form->SetBorderStyle(bsSingle);
    // The hint is made of two bits, minimise and maximise, and testFlag() is true only when both
    // are set. That is why both icons are asked for again at the end.
    QVERIFY(form->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    form->SetBorderIcons(0);
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    QVERIFY(form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    form->SetFormStyle(fsStayOnTop);
    QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    // Setting the border style again, even to the same value, must not bring back the boxes that
    // SetBorderIcons(0) took away.
    form->SetBorderStyle(bsSingle);
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    form->SetBorderIcons(biMinimize | biMaximize);
    QVERIFY(form->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
}

// Supplies main() with a QApplication. The .moc file is included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(tst_Forms)
#include "tst_forms.moc"
