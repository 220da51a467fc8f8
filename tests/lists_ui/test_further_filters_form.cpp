/*
 * Tests the further-filters dialog TdlSzuro2 through real keys and clicks in its shown window.
 * Each test starts in init with a new temporary folder and a new form. The form gets an
 * environment whose lambdas read this test's `parameters` and `subPeriods`, so a test can change
 * them after the form is built and before Execute. execute() registers its action with
 * whenModalShown before calling Execute, because Execute blocks until the dialog closes. The tests
 * check the fields on screen, the SQL condition and summary text collected on closing, the design
 * defaults written to SysFiles/Forms.ini, and the user's Cusr002.ini. cleanup fails any test that
 * leaves a question unanswered.
 */
#include "common/core/ini_file.h"
#include "common/core/messages.h"
#include "common/ui/buttons.h"
#include "common/ui/filter_edit.h"
#include "common/ui/next_answer.h"
#include "lists/ui/further_filters_form.h"
#include "modal_helper.h"
#include "temp_folder.h"
#include "test_main.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using teloran::TdlSzuro2;

class TestFurtherFiltersForm : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TempFolder> folder;
    std::unique_ptr<TdlSzuro2> form;
    // A key counts as defined when it is present, even with an empty value, because textParameter
    // checks contains() and not emptiness.
    QHash<QString, QString> parameters; // defined text parameters
    // When true, the logical parameter VANALIDO reads true; every other key, and VANALIDO while
    // this is false, reads as undefined.
    bool subPeriods = false;

    // The lambdas capture `this`, so the form sees the values the fields hold when it asks, not
    // the values they held when this ran.
    ListEnvironment environment()
    {
        ListEnvironment e;
        e.baseDirectory = folder->path() + u'/';
        // USR002 is the user whose settings file userFile() names, Cusr002.ini.
        e.currentUser = [] { return u"USR002"_s; };
        e.textParameter = [this](const QString& key) -> std::optional<QString> {
            if (!parameters.contains(key))
                return std::nullopt;
            return parameters.value(key);
        };
        e.logicalParameter = [this](const QString& key) -> std::optional<bool> {
            if (key != u"VANALIDO" || !subPeriods)
                return std::nullopt;
            return true;
        };
        return e;
    }

    QString userFile() const { return folder->file(u"Cusr002.ini"_s); }
    QString defaultsFile() const { return folder->file(u"SysFiles/Forms.ini"_s); }

    // Runs Execute while `action` works in the shown form; the form's result.
    int execute(const QSet<int>& hidden, const std::function<void()>& action)
    {
        // The action has to be registered before Execute, because Execute does not return until
        // the dialog closes.
        whenModalShown([action](QWidget* shown) {
            // Keys go where the focus is: the form must be the active window.
            QVERIFY(QTest::qWaitForWindowActive(shown));
            action();
        });
        return form->Execute(hidden);
    }

    // Lists the numbers of the fields shown together with their labels. A field whose label and
    // field disagree is listed as -n, so a mismatch shows in the comparison instead of dropping
    // out; e.g. field 7 shown with its label hidden gives -7.
    QList<int> visibleFields() const
    {
        QList<int> shown;
        for (int n = 1; n <= 28; ++n) {
            if (!form->dosEditPro(n)->isHidden() && !form->label(n)->isHidden())
                shown.append(n);
            else if (form->dosEditPro(n)->isHidden() != form->label(n)->isHidden())
                shown.append(-n); // a label apart from its field
        }
        return shown;
    }

private Q_SLOTS:
    // Each test gets a new folder and form, so no ini file from an earlier test reaches it.
    void init()
    {
        clearNextAnswers();
        parameters.clear();
        subPeriods = false;
        folder = std::make_unique<TempFolder>();
        form = std::make_unique<TdlSzuro2>(environment());
    }
    void cleanup()
    {
        form.reset();
        // Any question the code asked that the test did not take itself fails here.
        QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>());
    }

    // Fields 1–14 form the left column at x=130 and fields 15–28 the right one at x=490, each 25
    // px below the one before; e.g. field 17 lies ((17-1)%14)*25 = 50 px below field 15. Every
    // field starts with the equal operator, no negation and no controls.
    void fieldsInTwoColumns()
    {
        QCOMPARE(form->windowTitle(), u"További szűrők"_s);
        QCOMPARE(form->fields().size(), 28);
        for (int n = 1; n <= 28; ++n) {
            const TdosEditPro* field = form->dosEditPro(n);
            QCOMPARE(field->objectName(), u"dosEditPro"_s + QString::number(n));
            QCOMPARE(form->label(n)->objectName(), u"Label"_s + QString::number(n));
            const QRect g = field->geometry();
            QCOMPARE(g.x(), n <= 14 ? 130 : 490);
            QCOMPARE(g.y() - form->dosEditPro(n <= 14 ? 1 : 15)->y(), ((n - 1) % 14) * 25);
            QCOMPARE(g.width(), 230);
            QCOMPARE(field->epOperator(), opEqual);
            QCOMPARE(field->epNegation(), ngFitly);
            QCOMPARE(field->epControls(), TepControls());
        }
        QCOMPARE(form->label(5)->text(), u" 5. Időszak"_s);
        QCOMPARE(form->label(10)->text(), u"10. Nap.sorsz."_s);
        QCOMPARE(form->dosEditPro(10)->epDataType(), dtNum);
        QCOMPARE(form->dosEditPro(22)->epSqlField(), u"f.rogdatum"_s);
        QCOMPARE(form->dosEditPro(22)->epEditMask(), u"9999.99.99;1; "_s);
        // An empty masked period field stores the mask's literal characters with spaces in place
        // of the digits.
        QCOMPARE(form->dosEditPro(5)->storedText(), u"    .  "_s);
        QVERIFY(form->gmRnb1->isCancel());
        QVERIFY(form->gmMgs1->isHidden());
        // Tab order: the fields by number, then "Rendben".
        QWidget* w = form->dosEditPro(1);
        // The walk skips widgets that are not filter fields but stops at gmRnb1, so Rendben coming
        // before field 28 in the chain fails the comparison.
        for (int n = 2; n <= 28; ++n) {
            w = w->nextInFocusChain();
            while (!qobject_cast<TdosEditPro*>(w) && w != form->gmRnb1)
                w = w->nextInFocusChain();
            QCOMPARE(w, form->dosEditPro(n));
        }
    }

    void designSettingsWrittenAtCreation()
    {
        const IniFile defaults(defaultsFile());
        const QStringList keys = defaults.readSection(u"dlSzuro2"_s);
        // 84 keys are the 28 fields times three settings (TEXT, NEGATION, OPERATOR), in field
        // order.
        QCOMPARE(keys.size(), 84);
        QCOMPARE(keys.mid(0, 3),
                 (QStringList{u"dosEditPro1_TEXT"_s, u"dosEditPro1_NEGATION"_s, u"dosEditPro1_OPERATOR"_s}));
        QCOMPARE(keys.last(), u"dosEditPro28_OPERATOR"_s);
        // Lines end in CR LF, and the empty period is stored with its mask characters.
        QVERIFY(folder->read(u"SysFiles/Forms.ini"_s).contains("dosEditPro5_TEXT=    .  \r\n"));
    }

    void shownFields_data()
    {
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<bool>("parametersDefined");
        QTest::addColumn<QList<int>>("notShown");
        QTest::newRow("no parameters: 11 to 16 hidden")
            << QList<int>{} << false << QList<int>{11, 12, 13, 14, 15, 16};
        QTest::newRow("hidden by the list")
            << QList<int>{1, 28} << false << QList<int>{1, 11, 12, 13, 14, 15, 16, 28};
        // With the names and sub-periods defined, only field 14 stays off screen, where JEL4NEV is
        // empty; field 12, though passed as hidden, is expected on screen.
        QTest::newRow("named groups and sub-periods") << QList<int>{12} << true << QList<int>{14};
    }
    void shownFields()
    {
        QFETCH(QList<int>, hidden);
        QFETCH(bool, parametersDefined);
        QFETCH(QList<int>, notShown);
        if (parametersDefined) {
            parameters = {{u"JEL1NEV"_s, u"Költséghely"_s},
                          {u"JEL2NEV"_s, u"Munkaszám"_s},
                          {u"JEL3NEV"_s, u"Gép"_s},
                          {u"JEL4NEV"_s, QString()},
                          {u"JEL5NEV"_s, u"Egyéb"_s}};
            subPeriods = true;
        }
        QList<int> shown;
        QWidget* focused = nullptr;
        execute(QSet<int>(hidden.begin(), hidden.end()), [&] {
            shown = visibleFields();
            focused = QApplication::focusWidget();
            form->gmRnb1->click();
        });
        QList<int> expected;
        for (int n = 1; n <= 28; ++n) {
            if (!notShown.contains(n))
                expected.append(n);
        }
        QCOMPARE(shown, expected);
        // Focus starts on the first field shown; e.g. with 1 hidden it would be dosEditPro2.
        QCOMPARE(focused, form->dosEditPro(expected.first()));
    }

    void collectsConditionAndSummary_data()
    {
        QTest::addColumn<QStringList>("typed"); // "number:keys"
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("summary");
        // "200503" typed into the period's mask reads as 2005.03. Text values are upper-cased in
        // the condition but kept as typed in the summary. A comma list becomes "in (...)" and is
        // shown with ";", and a leading "<" sets the operator.
        QTest::newRow("period") << QStringList{u"5:200503"_s} << u" and ucase(f.idoszak)='2005.03'"_s
                                << u"Időszak: 2005.03"_s;
        QTest::newRow("two fields") << QStringList{u"4:p01,p02"_s, u"17:<1000"_s}
                                    << u" and ucase(f.partnerkod) in ('P01','P02') and f.tertek<1000"_s
                                    << u"Partner: p01;p02 és T összeg: 1000"_s;
        QTest::newRow("nothing") << QStringList{} << QString() << QString();
    }
    void collectsConditionAndSummary()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, condition);
        QFETCH(QString, summary);
        const int result = execute({}, [&] {
            for (const QString& entry : typed) {
                TdosEditPro* field = form->dosEditPro(entry.section(u':', 0, 0).toInt());
                field->setFocus();
                // The cursor goes to 0 so that keys typed into a masked field fill it from its
                // start.
                field->setCursorPosition(0);
                QTest::keyClicks(field, entry.section(u':', 1));
            }
            QTest::mouseClick(form->gmRnb1, Qt::LeftButton);
        });
        QCOMPARE(result, int(mrOk));
        QCOMPARE(form->FilterCondition().text(), condition);
        QCOMPARE(form->FilterText(), summary);
    }

    // Esc ends the dialog with mrOk and collects the condition exactly as Rendben does.
    void escCollectsLikeRendben()
    {
        const int result = execute({}, [&] {
            QTest::keyClicks(form->dosEditPro(1), u"sz1"_s);
            QTest::keyClick(form->dosEditPro(1), Qt::Key_Escape);
        });
        QCOMPARE(result, int(mrOk));
        QCOMPARE(form->FilterCondition().text(), u" and ucase(f.szlaszam)='SZ1'"_s);
        QCOMPARE(form->FilterText(), u"Szla.szám: sz1"_s);
    }

    void hiddenFieldStillContributes()
    {
        // The text is set before the showing, so the hidden field 3 still has a value when the
        // dialog collects the condition.
        form->dosEditPro(3)->setText(u"381"_s);
        bool hidden = false;
        execute({3}, [&] {
            hidden = form->dosEditPro(3)->isHidden();
            form->gmRnb1->click();
        });
        QVERIFY(hidden);
        QCOMPARE(form->FilterCondition().text(), u" and ucase(f.fkszla)='381'"_s);
        QCOMPARE(form->FilterText(), u"Fk.számla: 381"_s);
    }

    void fieldsWithAConditionAreMarked()
    {
        form->dosEditPro(2)->setText(u"B1"_s);
        QColor marked;
        QColor plain;
        execute({}, [&] {
            marked = form->dosEditPro(2)->palette().color(QPalette::Base);
            plain = form->dosEditPro(1)->palette().color(QPalette::Base);
            form->gmRnb1->click();
        });
        // A field holding a condition gets a teal base colour; an empty field keeps the form's
        // own.
        QCOMPARE(marked, QColor(0, 128, 128));
        QCOMPARE(plain, form->palette().color(QPalette::Base));
    }

    void closingKeepsTheUsersSettingsWhenTheyDiffer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("written");
        QTest::newRow("unchanged") << QString() << false;
        QTest::newRow("changed") << u"x"_s << true;
    }
    void closingKeepsTheUsersSettingsWhenTheyDiffer()
    {
        QFETCH(QString, typed);
        QFETCH(bool, written);
        execute({}, [&] {
            QTest::keyClicks(form->dosEditPro(1), typed);
            form->gmRnb1->click();
        });
        // The user's file is written only when the settings differ from the design ones, and then
        // with the whole section of 84 keys.
        QCOMPARE(QFile::exists(userFile()), written);
        if (written) {
            const IniFile user(userFile());
            QCOMPARE(user.readSection(u"dlSzuro2"_s).size(), 84);
            QCOMPARE(user.readString(u"dlSzuro2"_s, u"dosEditPro1_TEXT"_s), u"x"_s);
        }
    }

    void keys()
    {
        // Only field 4 is set, with text P77 and the "starts with" operator, so Ctrl+Ins has
        // something to load.
        folder->write(u"Cusr002.ini"_s,
                      "[dlSzuro2]\r\ndosEditPro4_TEXT=P77\r\ndosEditPro4_OPERATOR=opStart\r\n");
        QWidget* afterPageDown = nullptr;
        QString loaded;
        QString reset;
        execute({}, [&] {
            QTest::keyClick(form->dosEditPro(1), Qt::Key_PageDown);
            afterPageDown = QApplication::focusWidget();
            form->dosEditPro(1)->setFocus();
            QTest::keyClick(form->dosEditPro(1), Qt::Key_Insert, Qt::ControlModifier);
            loaded = form->dosEditPro(4)->SqlCondition().text();
            QTest::keyClick(form->dosEditPro(1), Qt::Key_Delete, Qt::ControlModifier);
            reset = form->dosEditPro(4)->SqlCondition().text();
            form->gmRnb1->click();
        });
        QCOMPARE(afterPageDown, form->gmRnb1);
        // The loaded "starts with" operator turns P77 into a like 'P77%' condition.
        QCOMPARE(loaded, u" and ucase(f.partnerkod) like 'P77%'"_s);
        QCOMPARE(reset, QString());
        // Ctrl+Del both empties the field and puts its operator back to equal.
        QCOMPARE(form->dosEditPro(4)->epOperator(), opEqual);
    }
};

REGISTER_TEST(TestFurtherFiltersForm)
#include "test_further_filters_form.moc"
