/*
 * Builds a filter form before each test and checks how its filter fields and choice box are saved
 * to, loaded from and compared with a Forms.ini file in a fresh temporary folder. The form holds
 * two filter fields, a plain edit, a filter field of another class and a choice box. init creates
 * the folder and the form, and cleanup destroys the form and then expects that no question was
 * answered during the test. Each test drives the form's SaveCtrls, LoadCtrls or CompCtrls against
 * the same path. The expected file text shows one section named after the form, keys made of a
 * field's object name and a suffix, and fields in tab order.
 */
#include "common/ui/base_form.h"
#include "common/ui/choice_box.h"
#include "common/ui/dos_edit.h"
#include "common/ui/filter_edit.h"
#include "common/ui/next_answer.h"
#include "temp_folder.h"
#include "test_main.h"

#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A filter field of another class, which the settings leave out.
class OtherFilterEdit : public TdosEditPro {
    Q_OBJECT
public:
    using TdosEditPro::TdosEditPro;
};

} // namespace

// A form's filter fields and choice boxes saved to, loaded from and compared
// with a real settings file.
class TestFilterSettings : public QObject {
    Q_OBJECT
private:
    // Held by unique_ptr so that cleanup can destroy the form, and with it every control, before
    // checking the answered questions.
    std::unique_ptr<TdlAlap> form;
    // These pointers are owned by the form as its children and are valid only between init and
    // cleanup.
    TdosEditPro* period = nullptr;
    TdosEditPro* partner = nullptr;
    TChoiceBox* box = nullptr;
    // Recreated in init, so each test starts with an empty folder and no settings file.
    std::unique_ptr<TempFolder> folder;

    // The file need not exist yet; the tests read it back through the folder helper under the same
    // name.
    QString file() const { return folder->file(u"Forms.ini"_s); }

    // Needs the layout that init sets on the form first, because it adds the new control to
    // form->layout(). The object name it sets becomes the key prefix in the settings file.
    template <typename T> T* add(const QString& name)
    {
        auto* control = new T(form.get());
        control->setObjectName(name);
        form->layout()->addWidget(control);
        return control;
    }

private Q_SLOTS:
    void init()
    {
        // Clears queued answers so that the check in cleanup sees only questions asked by this
        // test.
        clearNextAnswers();
        folder = std::make_unique<TempFolder>();
        form = std::make_unique<TdlAlap>();
        form->setObjectName(u"dlSzuro2"_s);
        // The layout is parented to the form and becomes its layout, which add relies on.
        new QVBoxLayout(form.get());
        // Created in one order, tabbed in another: the tab order counts.
        partner = add<TdosEditPro>(u"dosEditPro2"_s);
        // The SQL field names show up in the generated conditions that loadSetsOperatorBeforeText
        // and roundTrip compare.
        partner->setEpSqlField(u"f.partnerkod"_s);
        add<TdosEdit>(u"deCim"_s);
        period = add<TdosEditPro>(u"dosEditPro1"_s);
        period->setEpSqlField(u"f.idoszak"_s);
        // The mask setter reports success; QVERIFY stops the test here if the mask is refused.
        QVERIFY(period->setEpEditMask(u"9999.99;1; "_s));
        // A subclass of the filter field; the tests expect it to be neither saved nor loaded.
        add<OtherFilterEdit>(u"other"_s);
        box = add<TChoiceBox>(u"cbOsszes"_s);
        // Period is tabbed before partner, the reverse of their creation order, so the key order
        // in the saved file shows that tab order decides it.
        QWidget::setTabOrder(period, partner);
        QWidget::setTabOrder(partner, box);
    }
    void cleanup()
    {
        form.reset();
        // Runs after the form is gone, so questions asked while the form is destroyed are caught
        // as well.
        QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>());
    }

    void savesInTabOrderWithTheKeyNames()
    {
        partner->hide(); // hidden fields are saved too
        QVERIFY(form->SaveCtrls(file()));
        // The empty masked period is saved as the mask's blank display. The plain edit "deCim" and
        // the "other" field are absent, lines end in CRLF, and the choice box comes last as the
        // last in tab order.
        QCOMPARE(folder->read(u"Forms.ini"_s), QByteArray("[dlSzuro2]\r\n"
                                                          "dosEditPro1_TEXT=    .  \r\n"
                                                          "dosEditPro1_NEGATION=ngFitly\r\n"
                                                          "dosEditPro1_OPERATOR=opEqual\r\n"
                                                          "dosEditPro2_TEXT=\r\n"
                                                          "dosEditPro2_NEGATION=ngFitly\r\n"
                                                          "dosEditPro2_OPERATOR=opEqual\r\n"
                                                          "cbOsszes_CHECKED=False\r\n"));
    }

    void defaultsCompareEqualUntilSomethingChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("equal");
        QTest::newRow("nothing") << QString() << true;
        // Two blanks in an otherwise empty field still count as equal to the saved empty text.
        QTest::newRow("blanks around a text") << u"blanks"_s << true;
        QTest::newRow("a text") << u"text"_s << false;
        QTest::newRow("an operator") << u"operator"_s << false;
        QTest::newRow("a negation") << u"negation"_s << false;
        QTest::newRow("a check") << u"check"_s << false;
    }
    void defaultsCompareEqualUntilSomethingChanges()
    {
        QFETCH(QString, change);
        QFETCH(bool, equal);
        // Saves the untouched defaults first; then at most one thing changes, and CompCtrls must
        // report a match only for the rows marked equal.
        QVERIFY(form->SaveCtrls(file()));
        if (change == u"blanks")
            partner->setText(u"  "_s);
        else if (change == u"text")
            period->setMaskedText(u"2005.03"_s);
        else if (change == u"operator")
            QVERIFY(partner->setEpOperator(opStart));
        else if (change == u"negation")
            QVERIFY(partner->setEpNegation(ngNofitCS));
        else if (change == u"check")
            box->setChecked(true);
        QCOMPARE(form->CompCtrls(file()), equal);
    }

    void loadSetsOperatorBeforeText()
    {
        // A list loaded into a masked field needs the list mask first.
        folder->write(u"Forms.ini"_s, "[dlSzuro2]\r\n"
                                      "dosEditPro1_TEXT=2005.01;2005.02;    .  \r\n"
                                      "dosEditPro1_OPERATOR=opEnum\r\n"
                                      "dosEditPro2_TEXT= Kft \r\n"
                                      "dosEditPro2_NEGATION=ngNofitCS\r\n"
                                      "dosEditPro2_OPERATOR=OPSTART\r\n"
                                      "cbOsszes_CHECKED=True\r\n"
                                      "other_TEXT=x\r\n");
        // The file sets the operator key after the text key, yet the loaded list survives, so the
        // operator is applied before the text.
        form->LoadCtrls(file());
        QCOMPARE(period->epOperator(), opEnum);
        // Only the first 24 characters are compared: the three listed values, each followed by a
        // separator.
        QCOMPARE(period->storedText().left(24), u"2005.01;2005.02;    .  ;"_s);
        // The condition lists the two periods and the blank value, then seven more blank values,
        // ten entries in all, each upper-cased through ucase on the field side.
        QCOMPARE(period->SqlCondition().text(), u" and ucase(f.idoszak) in ('2005.01','2005.02','    .  '"_s +
                                                    QString(u",'    .  '"_s).repeated(7) + u")"_s);
        // " Kft " comes back as "Kft": surrounding blanks are dropped on load.
        QCOMPARE(partner->text(), u"Kft"_s);
        QCOMPARE(partner->epNegation(), ngNofitCS);
        QCOMPARE(partner->epOperator(), opEqual); // a name in other letter case is ignored
        // "True" in the file checks the box.
        QVERIFY(box->isChecked());
        // The other_TEXT key in the file is not applied to the field of the other class.
        QCOMPARE(form->findChild<OtherFilterEdit*>()->text(), QString());
    }

    void roundTrip()
    {
        // Sets a text, an interval operator with an "a--c" text and a check, so that every kind of
        // saved value is exercised.
        period->setMaskedText(u"2005.03"_s);
        QVERIFY(partner->setEpOperator(opInterv));
        partner->setText(u"a--c"_s);
        box->setChecked(true);
        QVERIFY(form->SaveCtrls(file()));
        // The combined conditions of both fields stand for the full state to be compared after
        // loading into the copy.
        const QString condition = period->SqlCondition().text() + partner->SqlCondition().text();

        // Same object name as the saved form, so it reads the same section. It has no choice box
        // and no layout, and the cbOsszes key in the file does not stop the comparison from
        // matching after loading.
        TdlAlap copy;
        copy.setObjectName(u"dlSzuro2"_s);
        auto* copyPeriod = new TdosEditPro(&copy);
        copyPeriod->setObjectName(u"dosEditPro1"_s);
        copyPeriod->setEpSqlField(u"f.idoszak"_s);
        QVERIFY(copyPeriod->setEpEditMask(u"9999.99;1; "_s));
        auto* copyPartner = new TdosEditPro(&copy);
        copyPartner->setObjectName(u"dosEditPro2"_s);
        copyPartner->setEpSqlField(u"f.partnerkod"_s);
        // Before loading, the copy's empty fields differ from the saved values.
        QVERIFY(!copy.CompCtrls(file()));
        copy.LoadCtrls(file());
        QCOMPARE(copyPeriod->SqlCondition().text() + copyPartner->SqlCondition().text(), condition);
        QVERIFY(copy.CompCtrls(file()));
    }

    void nothingToSaveWritesNothing()
    {
        // A form holding only a plain edit has nothing to save.
        TdlAlap plain;
        plain.setObjectName(u"dlUres"_s);
        new TdosEdit(&plain);
        // SaveCtrls succeeds without creating the file, and a missing file then compares equal.
        QVERIFY(plain.SaveCtrls(file()));
        QVERIFY(!QFile::exists(file()));
        QVERIFY(plain.CompCtrls(file()));
    }

    void missingFileChangesNothing()
    {
        partner->setText(u"x"_s);
        // Loading a file that does not exist leaves the typed text in place, and comparing with it
        // still reports a match.
        form->LoadCtrls(folder->file(u"nincs.ini"_s));
        QCOMPARE(partner->text(), u"x"_s);
        QVERIFY(form->CompCtrls(folder->file(u"nincs.ini"_s)));
    }

    void unwritableFileIsReported()
    {
        // The subfolder "nincs" is never created, so the file cannot be written, and the Result
        // carries a non-empty error text.
        const Result<> saved = form->SaveCtrls(folder->file(u"nincs/Forms.ini"_s));
        QVERIFY(!saved);
        QVERIFY(!saved.error().isEmpty());
    }
};

REGISTER_TEST(TestFilterSettings)
#include "test_filter_settings.moc"
