// One window's state document: what the storers write for each kind of control, how a document
// written by hand is read back, the named values and their types, and the errors of misuse.
#include "core/Money.h"
#include "support/TestMain.h"
#include "ui/storage/FormStorage.h"
#include "ui/storage/StandardStorers.h"
#include "ui/storage/StorageError.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDomDocument>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// A window with one control of every stored kind, in its design-time state.
struct Form
{
    // Declared first and so destroyed last: `storage` goes before the controls registered in it,
    // and the window then deletes the controls, which are its children.
    QWidget window;
    QCheckBox *cbArchiwum;
    QCheckBox *cbStan;
    QComboBox *cbxGrupa;
    QSpinBox *seRok;
    QDoubleSpinBox *ceKwota;
    QLineEdit *edFiltr;
    QDateEdit *deOd;
    QTabWidget *pcStrony;
    QListWidget *cgRodzaje;
    QTableView *grdLista;
    // Held by value because a view does not take ownership of its model.
    QStandardItemModel model;
    QAction *actPokaz;
    QRadioButton *rbJeden;
    QRadioButton *rbDwa;
    QButtonGroup *rgWybor;
    std::unique_ptr<IFormStorage> storage;

    // `formId` serves both as the window's object name and as the name its state is kept under.
    // `columns` lets a test save with one set of grid captions and load with another.
    explicit Form(const QString &formId = QStringLiteral("frmTest"),
                  const QStringList &columns = {QStringLiteral("Nazwisko"), QStringLiteral("Imię"),
                                                QStringLiteral("Grupa")})
    {
        window.setObjectName(formId);
        // This and the other starting values differ from those of `setSample`, so a load that
        // changes nothing cannot pass for a successful one.
        window.setGeometry(10, 20, 300, 200);
        // Sets the object name, which becomes the control's element name in the document, and
        // hands the pointer back with its own type, so creating, naming and assigning fit on one
        // line.
        auto named = [this](auto *w, const char *name) {
            w->setObjectName(QString::fromLatin1(name));
            return w;
        };
        cbArchiwum = named(new QCheckBox(&window), "cbArchiwum");
        cbStan = named(new QCheckBox(&window), "cbStan");
        // This box is stored under `State`, while the two-state `cbArchiwum` is stored under
        // `Checked`; the form has one of each to cover both.
        cbStan->setTristate(true);
        cbxGrupa = named(new QComboBox(&window), "cbxGrupa");
        cbxGrupa->addItems({QStringLiteral("Motylki"), QStringLiteral("Żabki"), QStringLiteral("Biedronki")});
        seRok = named(new QSpinBox(&window), "seRok");
        // A spin box clamps what it is given, so the years used by the tests, 2025 and 2030, have
        // to lie inside this range.
        seRok->setRange(2000, 2100);
        ceKwota = named(new QDoubleSpinBox(&window), "ceKwota");
        ceKwota->setRange(0, 10000);
        edFiltr = named(new QLineEdit(&window), "edFiltr");
        deOd = named(new QDateEdit(QDate(2024, 1, 1), &window), "deOd");
        pcStrony = named(new QTabWidget(&window), "pcStrony");
        for (int i = 0; i < 3; ++i)
            pcStrony->addTab(new QWidget, QStringLiteral("Strona %1").arg(i + 1));
        cgRodzaje = named(new QListWidget(&window), "cgRodzaje");
        for (const char *text : {"Opłaty", "Posiłki", "Zajęcia"}) {
            // Giving the list to the constructor appends the item and makes the list its owner;
            // the rows 0, 1 and 2 follow the order of the texts.
            auto *item = new QListWidgetItem(QString::fromUtf8(text), cgRodzaje);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        grdLista = named(new QTableView(&window), "grdLista");
        // The labels also create the columns, so an empty list leaves the model with none, as
        // `emptyGridSavesAndLoads` needs.
        model.setHorizontalHeaderLabels(columns);
        grdLista->setModel(&model);
        // A known width for each column: the saved document is compared with the 100 of the column
        // that `setSample` does not resize.
        for (int c = 0; c < columns.size(); ++c)
            grdLista->horizontalHeader()->resizeSection(c, 100);
        actPokaz = named(new QAction(&window), "actPokaz");
        actPokaz->setCheckable(true);
        rbJeden = named(new QRadioButton(&window), "rbJeden");
        rbDwa = named(new QRadioButton(&window), "rbDwa");
        rbJeden->setChecked(true);
        rgWybor = named(new QButtonGroup(&window), "rgWybor");
        // Without an explicit id a button group hands out negative ids, so the stored index is the
        // button's position in this order: 0 for `rbJeden`, 1 for `rbDwa`.
        rgWybor->addButton(rbJeden);
        rgWybor->addButton(rbDwa);

        // Asked for once the controls exist. The window is handed over here and not in the list
        // below, yet the document gets an element with its position and size too.
        storage = formStorageManager().GetFormStorage(formId, &window);
        for (QObject *c :
             std::initializer_list<QObject *>{cbArchiwum, cbStan, cbxGrupa, seRok, ceKwota, edFiltr, deOd,
                                              pcStrony, cgRodzaje, grdLista, actPokaz, rgWybor})
            storage->RegisterComponentInstance(c);
    }

    // The state an operator leaves the window in.
    void setSample()
    {
        // The grid steps below are written for the three default columns; the tests that save a
        // sample use a form with those.
        window.setGeometry(40, 50, 420, 310);
        cbArchiwum->setChecked(true);
        cbStan->setCheckState(Qt::PartiallyChecked);
        cbxGrupa->setCurrentIndex(2);
        seRok->setValue(2025);
        ceKwota->setValue(12.5);
        edFiltr->setText(QStringLiteral("Kowalska & <syn>"));
        deOd->setDate(QDate(2025, 3, 14));
        pcStrony->setCurrentIndex(1);
        cgRodzaje->item(0)->setCheckState(Qt::Checked);
        // Item 1 stays unchecked, so a state stored at the wrong position would show.
        cgRodzaje->item(2)->setCheckState(Qt::Checked);
        // `moveSection` takes places on the screen, but `resizeSection` and `setSectionHidden`
        // take the model's column numbers. After the move, 0 therefore still means Nazwisko and 1
        // still means Imię.
        QHeaderView *h = grdLista->horizontalHeader();
        h->moveSection(2, 0); // Grupa, Nazwisko, Imię
        h->resizeSection(0, 150); // Nazwisko
        h->setSectionHidden(1, true); // Imię
        actPokaz->setChecked(true);
        rbDwa->setChecked(true);
    }

    QByteArray save()
    {
        // A new stream for each call, so the result is this form's document alone; it is empty
        // when the saver stored no item under the form's name.
        TCollectionStream stream;
        TXMLFormStorageSaver saver;
        storage->Save(saver, stream);
        return stream.GetStream(storage->GetFormID()).value_or(QByteArray());
    }

    void load(const QByteArray &document)
    {
        TCollectionStream stream;
        // An empty document puts no item into the stream, so this loads a window that has never
        // been saved, not one whose item is blank.
        if (!document.isEmpty())
            stream.SaveCollectionItem(storage->GetFormID(), ckFormState, document);
        TXMLFormStorageLoader loader;
        storage->Load(loader, stream);
    }

    QStringList visualColumns() const
    {
        QStringList list;
        // Walks the places on the screen from left to right and maps each to its model column.
        // Hidden columns are counted too, so the list has as many entries as the model has
        // columns.
        const QHeaderView *h = grdLista->horizontalHeader();
        for (int v = 0; v < h->count(); ++v)
            list << model.headerData(h->logicalIndex(v), Qt::Horizontal).toString();
        return list;
    }
};

// Text of the element at "a/b/c" below the root, or "<none>".
QString textAt(const QDomDocument &doc, const QString &path)
{
    // The path starts below the root, which is why "frmTest/Left" names the window's own element
    // inside the root of the same name. At each step the first child with that name is taken, and
    // the letter case has to match.
    QDomElement e = doc.documentElement();
    for (const QString &part : path.split(QLatin1Char('/'))) {
        e = e.firstChildElement(part);
        if (e.isNull())
            return QStringLiteral("<none>");
    }
    return e.text();
}

// Groups as "name|index|value" lines, groups separated by ";" (a null value shows as "-").
QString flatten(const PropertiesData &groups)
{
    QStringList out;
    for (const PropertyGroup &g : groups) {
        QStringList entries;
        // Showing a null value as "-" keeps it apart from an empty text, which would leave nothing
        // after the last bar.
        for (const RPropertyData &d : g)
            entries << d.Name + QLatin1Char('|') + d.Index.toString() + QLatin1Char('|')
                    + (d.Value.isNull() ? QStringLiteral("-") : d.Value.toString());
        out << entries.join(QLatin1Char(','));
    }
    return out.join(QLatin1Char(';'));
}

// `Q_OBJECT` gives the class a meta object of its own; without it an instance would report itself
// as a `QLineEdit`, and `managerErrors` could not tell the two apart.
class NamedLineEdit : public QLineEdit
{
    Q_OBJECT
};

} // namespace

// The tests work through `Form`, whose `save` and `load` pass a document as plain bytes; a state
// thus travels from one window to another without a file. The manager and storer tests at the end
// call those classes directly.
class TestFormStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documentHoldsEachControl_data();
    void documentHoldsEachControl();
    void documentHeaderAndVariables();
    void roundTripOfEveryStorer();
    void readsAHandWrittenDocument();
    void readPropertyGroups_data();
    void readPropertyGroups();
    void gridColumns_data();
    void gridColumns();
    void emptyGridSavesAndLoads();
    void damagedDocumentLeavesDesignState();
    void variables_data();
    void variables();
    void variableErrors_data();
    void variableErrors();
    void variablesReplacedOnLoad();
    void managerErrors();
    void storerWithoutIndexedOperations();
    void sameFormIdSharesOneItem();
};

void TestFormStorage::documentHoldsEachControl_data()
{
    // Path below the root, as `textAt` reads it; the expected texts are the values set by
    // `setSample`.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::newRow("window left") << "frmTest/Left"
                                 << "40";
    QTest::newRow("window width") << "frmTest/Width"
                                  << "420";
    // Controls write their truth values as True and False, unlike the named variables, which use
    // -1 and 0.
    QTest::newRow("check box") << "cbArchiwum/Checked"
                               << "True";
    // `cbsGrayed` stands for Qt's partially checked state.
    QTest::newRow("three-state check box") << "cbStan/State"
                                           << "cbsGrayed";
    QTest::newRow("combo box") << "cbxGrupa/ItemIndex"
                               << "2";
    QTest::newRow("spin edit") << "seRok/Value"
                               << "2025";
    // Written with a point, not the decimal comma of Polish.
    QTest::newRow("calculator edit") << "ceKwota/Value"
                                     << "12.5";
    QTest::newRow("text edit keeps markup characters") << "edFiltr/Text"
                                                       << "Kowalska & <syn>";
    QTest::newRow("date edit") << "deOd/Date"
                               << "2025-03-14";
    QTest::newRow("page control") << "pcStrony/ActivePageIndex"
                                  << "1";
    QTest::newRow("menu item") << "actPokaz/Checked"
                               << "True";
    QTest::newRow("radio group") << "rgWybor/ItemIndex"
                                 << "1";
}

void TestFormStorage::documentHoldsEachControl()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    // Each row gets a new window and a whole saved document, although it looks at one element of
    // it.
    Form form;
    form.setSample();
    QDomDocument doc;
    QVERIFY(doc.setContent(form.save()));
    QCOMPARE(textAt(doc, path), text);
}

void TestFormStorage::documentHeaderAndVariables()
{
    Form form;
    form.setSample();
    // Written in mixed case; the element checked below is upper-case, and a later read finds the
    // variable in either spelling.
    form.storage->WriteVariable(QStringLiteral("Miesiac"), 7);
    const QByteArray xml = form.save();
    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY(xml.contains("\n  <")); // indented

    QDomDocument doc;
    QVERIFY(doc.setContent(xml));
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("frmTest"));
    // The window's own element comes first among the controls.
    QCOMPARE(root.firstChildElement().nextSiblingElement().tagName(), QStringLiteral("frmTest"));

    // The variables come before the controls: `FormVariables` is the first child of the root, and
    // the window's element follows it.
    const QDomElement month = root.firstChildElement(QStringLiteral("FormVariables")).firstChildElement();
    QCOMPARE(month.tagName(), QStringLiteral("MIESIAC"));
    QCOMPARE(month.attribute(QStringLiteral("type")), QStringLiteral("int"));
    QCOMPARE(month.text(), QStringLiteral("7"));

    // Columns: one run of widths, then one of visibility, in the shown order, keyed by caption.
    const QDomElement columns = root.firstChildElement(QStringLiteral("grdLista")).firstChildElement();
    QCOMPARE(columns.tagName(), QStringLiteral("Columns"));
    // The count is the number of columns in one run, not of entries: 3 columns with a width and a
    // visibility each make 6 entries.
    QCOMPARE(columns.attribute(QStringLiteral("count")), QStringLiteral("3"));
    QStringList entries;
    // Turns each entry into "name:index=text", so one comparison covers names, order, keys and
    // values.
    for (QDomElement e = columns.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        entries << e.tagName() + QLatin1Char(':') + e.attribute(QStringLiteral("index")) + QLatin1Char('=')
                + e.text();
    // Imię is hidden, and Qt reports a size of 0 for a hidden section. Its width is therefore
    // written without a text, so that a later load does not take 0 for the operator's choice.
    QCOMPARE(entries,
             (QStringList{"Width:Grupa=100", "Width:Nazwisko=150", "Width:Imię=", "Visible:Grupa=True",
                          "Visible:Nazwisko=True", "Visible:Imię=False"}));

    // A check group: raw entries named "value", keyed by position.
    const QDomElement states = root.firstChildElement(QStringLiteral("cgRodzaje")).firstChildElement();
    QCOMPARE(states.tagName(), QStringLiteral("States"));
    QCOMPARE(states.attribute(QStringLiteral("rawdata")), QStringLiteral("yes"));
    QCOMPARE(states.firstChildElement().tagName(), QStringLiteral("value"));
    // The position is written although it equals the entry's place; the hand-written document
    // shows that it may also be missing.
    QCOMPARE(states.firstChildElement().attribute(QStringLiteral("index")), QStringLiteral("0"));
    QCOMPARE(states.firstChildElement().text(), QStringLiteral("cbsChecked"));
}

void TestFormStorage::roundTripOfEveryStorer()
{
    Form first;
    first.setSample();
    const QByteArray xml = first.save();

    // A second window still in its starting state: what it shows after the load can have come from
    // the document alone.
    Form second;
    second.load(xml);
    QCOMPARE(second.window.geometry(), QRect(40, 50, 420, 310));
    QVERIFY(second.cbArchiwum->isChecked());
    QCOMPARE(second.cbStan->checkState(), Qt::PartiallyChecked);
    QCOMPARE(second.cbxGrupa->currentIndex(), 2);
    QCOMPARE(second.seRok->value(), 2025);
    QCOMPARE(second.ceKwota->value(), 12.5);
    QCOMPARE(second.edFiltr->text(), QStringLiteral("Kowalska & <syn>"));
    QCOMPARE(second.deOd->date(), QDate(2025, 3, 14));
    QCOMPARE(second.pcStrony->currentIndex(), 1);
    QCOMPARE(second.cgRodzaje->item(0)->checkState(), Qt::Checked);
    QCOMPARE(second.cgRodzaje->item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(second.cgRodzaje->item(2)->checkState(), Qt::Checked);
    // Compares the order on the screen; the next two checks use model columns, 0 for Nazwisko and
    // 1 for Imię.
    QCOMPARE(second.visualColumns(), (QStringList{"Grupa", "Nazwisko", "Imię"}));
    QCOMPARE(second.grdLista->horizontalHeader()->sectionSize(0), 150);
    QVERIFY(second.grdLista->horizontalHeader()->isSectionHidden(1));
    QVERIFY(second.actPokaz->isChecked());
    QVERIFY(second.rbDwa->isChecked());
}

void TestFormStorage::readsAHandWrittenDocument()
{
    // Names in another letter case, a missing index, an empty element and a value the control
    // cannot take: the controls get what fits and keep the rest.
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<frmTest>
  <FormVariables>
    <POKAZ type="bool">-1</POKAZ>
    <NAZWA type="string">Żabki</NAZWA>
    <DZIWNE type="complex">1+i</DZIWNE>
  </FormVariables>
  <CBARCHIWUM><checked>True</checked></CBARCHIWUM>
  <cbxGrupa><ItemIndex>17</ItemIndex></cbxGrupa>
  <seRok><Value></Value></seRok>
  <edFiltr><Text>przedszkole</Text></edFiltr>
  <cgRodzaje>
    <States count="3" rawdata="yes">
      <value>cbsUnchecked</value><value>cbsChecked</value><value>cbsChecked</value>
    </States>
  </cgRodzaje>
  <grdLista>
    <Columns count="2">
      <Width index="imię">80</Width><Width index="Nazwisko">140</Width>
    </Columns>
  </grdLista>
</frmTest>)";
    Form form;
    // Moved away from the starting value 2000, so the check below tells "left as it was" from "set
    // back to the start".
    form.seRok->setValue(2030);
    form.load(xml);
    // The document spells the element `CBARCHIWUM` and the property `checked`; both are matched
    // without regard to letter case.
    QVERIFY(form.cbArchiwum->isChecked());
    QCOMPARE(form.cbxGrupa->currentIndex(), 0); // 17 is not an item
    QCOMPARE(form.seRok->value(), 2030); // no text, no change
    QCOMPARE(form.edFiltr->text(), QStringLiteral("przedszkole"));
    // These entries carry no index, so each counts for the item at its own place: unchecked,
    // checked, checked.
    QCOMPARE(form.cgRodzaje->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(form.cgRodzaje->item(1)->checkState(), Qt::Checked);
    QCOMPARE(form.cgRodzaje->item(2)->checkState(), Qt::Checked);
    // The document names just two columns, one of them as "imię" in lower case. They take the
    // first places in the document's order, and Grupa, which it does not mention, follows them.
    QCOMPARE(form.visualColumns(), (QStringList{"Imię", "Nazwisko", "Grupa"}));
    QCOMPARE(form.grdLista->horizontalHeader()->sectionSize(1), 80);
    // The stored -1 comes back as a bool and not as a number, because the type attribute decides
    // how the text is read.
    QCOMPARE(form.storage->ReadVariable(QStringLiteral("pokaz")), QVariant(true));
    QCOMPARE(form.storage->ReadVariable(QStringLiteral("Nazwa")), QVariant(QStringLiteral("Żabki")));
    // "complex" is not a type the loader knows, so the variable counts as missing and the caller's
    // default comes back; the rest of the document is still used.
    QCOMPARE(form.storage->ReadVariable(QStringLiteral("DZIWNE"), 5), QVariant(5));
}

void TestFormStorage::readPropertyGroups_data()
{
    QTest::addColumn<QByteArray>("xml");
    // Expected groups in the form `flatten` gives them.
    QTest::addColumn<QString>("groups");

    // A property without a list has the index -1 and makes a group of its own.
    QTest::newRow("simple property") << QByteArray("<c><Checked>True</Checked></c>") << "Checked|-1|True";
    // An element without text gives a null value, not an empty one; the empty `seRok` element of
    // the hand-written document is such a case.
    QTest::newRow("simple property without text") << QByteArray("<c><Text/></c>") << "Text|-1|-";
    // The count cuts the four entries into runs of two, and each run becomes one group. The name
    // joins the list's element and the entry's: `Columns[].Width`.
    QTest::newRow("two indexed properties share a list")
        << QByteArray("<c><Columns count=\"2\"><Width index=\"A\">5</Width><Width index=\"B\">6</Width>"
                      "<Visible index=\"A\">True</Visible><Visible index=\"B\">False</Visible></Columns></c>")
        << "Columns[].Width|A|5,Columns[].Width|B|6;Columns[].Visible|A|True,Columns[].Visible|B|False";
    // The position counts from 0 within the run.
    QTest::newRow("missing index is the position")
        << QByteArray("<c><Columns count=\"2\"><Width>5</Width><Width>6</Width></Columns></c>")
        << "Columns[].Width|0|5,Columns[].Width|1|6";
    // With `rawdata` the entries are the list's own values, so the name ends at the brackets and
    // "value" does not appear in it.
    QTest::newRow("raw data entries")
        << QByteArray("<c><States count=\"1\" rawdata=\"yes\"><value index=\"0\">"
                      "cbsChecked</value></States></c>")
        << "States[]|0|cbsChecked";
    // The count decides, not the children: the one entry present is ignored, as it also is for a
    // count that is no number or is negative.
    QTest::newRow("count 0 holds nothing")
        << QByteArray("<c><Columns count=\"0\"><Width index=\"A\">5</Width></Columns></c>") << "";
    QTest::newRow("count not a number")
        << QByteArray("<c><Columns count=\"x\"><Width>5</Width></Columns></c>") << "";
    QTest::newRow("negative count") << QByteArray("<c><Columns count=\"-2\"><Width>5</Width></Columns></c>")
                                    << "";
    // Three entries at two to a run: the widths fill the first run, and the single Visible left
    // over cannot fill the second.
    QTest::newRow("incomplete last run is dropped") << QByteArray(
        "<c><Columns count=\"2\"><Width>1</Width><Width>2</Width><Visible>True</Visible></Columns></c>")
                                                    << "Columns[].Width|0|1,Columns[].Width|1|2";
    // More entries than the count are not an error but further runs: with a count of 1 each entry
    // is its own group, and the position starts again at 0.
    QTest::newRow("more entries than count")
        << QByteArray("<c><L count=\"1\"><A>1</A><B>2</B><C>3</C></L></c>")
        << "L[].A|0|1;L[].B|0|2;L[].C|0|3";
}

void TestFormStorage::readPropertyGroups()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, groups);
    // Parsed without a window or storers, so the rows test the grouping alone. The result is empty
    // for a text that is not XML, hence the check before it is used.
    const std::optional<XmlElement> root = XmlTree::parse(xml);
    QVERIFY(root);
    QCOMPARE(flatten(TXMLFormStorageLoader::readPropertyGroups(*root)), groups);
}

void TestFormStorage::gridColumns_data()
{
    // The saving grid always goes through `setSample`: it shows Grupa, Nazwisko, Imię, with
    // Nazwisko 150 wide and Imię hidden.
    QTest::addColumn<QStringList>("savedColumns"); // captions of the grid that saved the layout
    QTest::addColumn<QStringList>("gridColumns"); // captions of the grid that loads it
    QTest::addColumn<QStringList>("order"); // the loading grid's order afterwards
    QTest::addColumn<int>("widthOfNazwisko");

    const QStringList three{QStringLiteral("Nazwisko"), QStringLiteral("Imię"), QStringLiteral("Grupa")};
    QTest::newRow("same columns") << three << three << QStringList{"Grupa", "Nazwisko", "Imię"} << 150;
    // The saved Grupa matches no caption here, so Oddział gets nothing from the document and stays
    // last, while Nazwisko and Imię keep their order.
    QTest::newRow("renamed column keeps its place") << three << QStringList{"Nazwisko", "Imię", "Oddział"}
                                                    << QStringList{"Nazwisko", "Imię", "Oddział"} << 150;
    QTest::newRow("grid lost a column: positions beyond it are ignored")
        << three << QStringList{"Nazwisko", "Grupa"} << QStringList{"Grupa", "Nazwisko"} << 150;
    // The document says nothing about Wiek, which stays behind the three columns that were saved.
    QTest::newRow("grid gained a column") << three << QStringList{"Nazwisko", "Imię", "Grupa", "Wiek"}
                                          << QStringList{"Grupa", "Nazwisko", "Imię", "Wiek"} << 150;
}

void TestFormStorage::gridColumns()
{
    QFETCH(QStringList, savedColumns);
    QFETCH(QStringList, gridColumns);
    QFETCH(QStringList, order);
    QFETCH(int, widthOfNazwisko);

    Form saving(QStringLiteral("frmTest"), savedColumns);
    saving.setSample();
    const QByteArray xml = saving.save();

    Form loading(QStringLiteral("frmTest"), gridColumns);
    loading.load(xml);
    QCOMPARE(loading.visualColumns(), order);
    // Nazwisko is the model's first column in each row of the table, whatever place it has on the
    // screen.
    QCOMPARE(loading.grdLista->horizontalHeader()->sectionSize(0), widthOfNazwisko);
    // The place of Imię differs between the grids, and it is -1 where the grid has no such column;
    // there is nothing to check then.
    const int imie = int(gridColumns.indexOf(QStringLiteral("Imię")));
    if (imie >= 0)
        QVERIFY(loading.grdLista->horizontalHeader()->isSectionHidden(imie));
}

void TestFormStorage::emptyGridSavesAndLoads()
{
    // A grid without columns must neither fail while saving nor while reading its own document
    // back.
    Form empty(QStringLiteral("frmTest"), {});
    QCOMPARE(empty.model.columnCount(), 0);
    const QByteArray xml = empty.save();
    Form loading(QStringLiteral("frmTest"), {});
    loading.load(xml);
    // And a document from a grid that had columns, loaded into one that has none.
    Form full;
    // With the sample set, the document also holds a moved, a resized and a hidden column, none of
    // which the empty grid can take.
    full.setSample();
    loading.load(full.save());
    QCOMPARE(loading.grdLista->horizontalHeader()->count(), 0);
}

void TestFormStorage::damagedDocumentLeavesDesignState()
{
    Form form;
    // Set before the load to show that the variables are cleared even when the document cannot be
    // read.
    form.storage->WriteVariable(QStringLiteral("Miesiac"), 3);
    // The check box element is complete before the cut, yet it must not be applied: a document
    // that does not parse changes no control at all.
    form.load("<frmTest><cbArchiwum><Checked>True</Checked>"); // cut off
    QVERIFY(!form.cbArchiwum->isChecked());
    QVERIFY(!form.storage->ReadVariable(QStringLiteral("Miesiac")).isValid());
}

void TestFormStorage::variables_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // The name written to the type attribute. Signed numbers of different widths share "int" and
    // unsigned ones "uint", so the exact width is not in the document.
    QTest::addColumn<QString>("type");

    QTest::newRow("int") << QVariant(-42) << "-42"
                         << "int";
    // 1 shifted left by 40 is 1099511627776, far beyond 32 bits.
    QTest::newRow("64-bit int") << QVariant(qlonglong(1) << 40) << "1099511627776"
                                << "int";
    QTest::newRow("short") << QVariant::fromValue<short>(-3) << "-3"
                           << "int";
    // Above 2147483647, the largest signed 32-bit number, so a signed reading would turn it
    // negative.
    QTest::newRow("unsigned") << QVariant(4000000000u) << "4000000000"
                              << "uint";
    QTest::newRow("byte") << QVariant::fromValue<uchar>(200) << "200"
                          << "uint";
    QTest::newRow("float") << QVariant(0.1) << "0.1"
                           << "float";
    // 12345 grosze are 123.45; the text always carries four decimals here, and the separate type
    // keeps an amount from coming back as a float.
    QTest::newRow("currency") << QVariant::fromValue(Money::fromGrosze(12345)) << "123.4500"
                              << "curr";
    // The milliseconds have to survive, so they are part of the text.
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2025, 3, 14), QTime(7, 30, 5, 250)))
                                   << "2025-03-14T07:30:05.250"
                                   << "datetime";
    QTest::newRow("string") << QVariant(QStringLiteral("Żabki <1>")) << "Żabki <1>"
                            << "string";
    QTest::newRow("true") << QVariant(true) << "-1"
                          << "bool";
    QTest::newRow("false") << QVariant(false) << "0"
                           << "bool";
    // A null variable is stored as well, with an empty text and a type of its own.
    QTest::newRow("null") << QVariant() << ""
                          << "null";
}

void TestFormStorage::variables()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(QString, type);

    // The text and the type are checked first without a document, so a failure here points to the
    // conversion and not to the saving or loading.
    const std::optional<VariableText> stored = variableToText(value);
    QVERIFY(stored);
    QCOMPARE(stored->Text, text);
    QCOMPARE(stored->Type, type);

    // Through a whole document and back; read as the caller's type.
    Form first;
    first.storage->WriteVariable(QStringLiteral("wartosc"), value);
    Form second;
    second.load(first.save());
    // The value passed as the default also tells the type wanted, which is how a short or a byte
    // comes back as such from the common "int" and "uint".
    const QVariant back = second.storage->ReadVariable(QStringLiteral("WARTOSC"), value);
    if (value.isValid())
        QCOMPARE(back, value);
    else
        QVERIFY(!back.isValid());
}

void TestFormStorage::variableErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");
    // `QPoint` stands for the types that have no text form in the document.
    QTest::newRow("unsupported type")
        << "Punkt" << QVariant(QPoint(1, 2)) << "SaveVariables error, not supported variable type :-(";
    // The name becomes an element name in the XML, and a space cannot be part of one.
    QTest::newRow("name not fit for the file")
        << "dwa slowa" << QVariant(1) << "Variable name \"dwa slowa\" cannot be stored";
}

void TestFormStorage::variableErrors()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QString, message);
    Form form;
    try {
        // The refusal comes from this call and not from a later save, so the caller that chose the
        // name or the value is the one that gets the error.
        form.storage->WriteVariable(name, value);
        QFAIL("no error");
    } catch (const FormStorageError &e) {
        QCOMPARE(e.message(), message);
    }
}

void TestFormStorage::variablesReplacedOnLoad()
{
    Form form;
    form.storage->WriteVariable(QStringLiteral("a"), 1);
    form.load(QByteArray()); // no item for the window at all
    // A load replaces the whole set of variables, even when the stream holds nothing for the
    // window; values written earlier do not shine through.
    QVERIFY(!form.storage->ReadVariable(QStringLiteral("a")).isValid());
    QCOMPARE(form.storage->ReadVariable(QStringLiteral("a"), 9), QVariant(9));
}

void TestFormStorage::managerErrors()
{
    // A manager of its own, so the registrations tried here do not reach the shared one that
    // `Form` uses.
    TFormStorageManager manager;
    registerStandardStorers(manager);
    // Runs `f` and compares the message of its error. The `return` after the comparison keeps the
    // final failure for the case that nothing was thrown; another kind of exception is not caught
    // here.
    auto expectError = [](const std::function<void()> &f, const QString &message) {
        try {
            f();
        } catch (const FormStorageError &e) {
            QCOMPARE(e.message(), message);
            return;
        }
        QFAIL(qPrintable(QStringLiteral("no error: ") + message));
    };
    // `registerStandardStorers` has already added this class, and a second registration is refused
    // rather than replacing the first storer.
    expectError([&] { manager.RegisterComponentClass<QCheckBox, TcxCheckBoxStorer>(); },
                QStringLiteral("Class QCheckBox already registered!"));
    expectError(
        [&] {
            // The factory is a valid one, so the empty class name is what gets refused; the next
            // case turns this round, with a good name and an empty factory.
            manager.RegisterComponentClass(QString(), [](QObject *, const QString &) { return nullptr; });
        },
        QStringLiteral("Nil as TComponentClass not allowed"));
    expectError([&] { manager.RegisterComponentClass(QStringLiteral("QLabel"), {}); },
                QStringLiteral("Nil as TComponentStorerClass not allowed"));

    QWidget window;
    NamedLineEdit edit;
    // A proper name, so the class remains the one reason for the refusal.
    edit.setObjectName(QStringLiteral("edPochodny"));
    auto storage = manager.GetFormStorage(QStringLiteral("frmX"), &window);
    // The storer is chosen by the exact class: a class derived from a stored one has none.
    expectError([&] { storage->RegisterComponentInstance(&edit); },
                QStringLiteral("Class NamedLineEdit has not registered storage class"));

    // `QLineEdit` has a storer, so here the missing object name is the reason. Without a name
    // there would be no element to write the state to.
    QLineEdit unnamed;
    expectError(
        [&] { storage->RegisterComponentInstance(&unnamed); },
        QStringLiteral("Component of class QLineEdit needs a name fit for the settings file, \"\" is not"));

    QLineEdit a;
    a.setObjectName(QStringLiteral("edA"));
    IComponentStorer *first = storage->RegisterComponentInstance(&a);
    QCOMPARE(storage->RegisterComponentInstance(&a), first); // added before: the same storer
    QLineEdit b;
    // Differs from "edA" in letter case alone. Elements are matched without regard to case on
    // loading, so two such controls could not be told apart in the document.
    b.setObjectName(QStringLiteral("EDA"));
    expectError([&] { storage->RegisterComponentInstance(&b); },
                QStringLiteral("Component EDA already registered"));
}

void TestFormStorage::storerWithoutIndexedOperations()
{
    QObject object;
    // The base class itself, with no derived storer to supply the operations for lists.
    TComponentStorerBase storer(&object, QStringLiteral("obj"), 1);
    // The brackets mark a property that repeats for each entry of a list.
    storer.SetStoreableProperties(QStringLiteral("Items[].Caption"), true);
    storer.SetStoreableProperties(QStringLiteral("ITEMS[].caption"), true); // no duplicates
    QCOMPARE(storer.storeableProperties().size(), 1);
    try {
        // An indexed property first needs the number of entries. The base class has no answer and
        // throws, with the name of the operation that a derived storer would have to provide as
        // the message.
        storer.GetPropertiesData();
        QFAIL("no error");
    } catch (const FormStorageError &e) {
        QCOMPARE(e.message(), QStringLiteral("GetIndexedPropertyCount()"));
    }
}

void TestFormStorage::sameFormIdSharesOneItem()
{
    TCollectionStream stream;
    Form a;
    a.cbArchiwum->setChecked(true);
    // Has the same default name as `a` and its check box off, so the two windows compete for one
    // item in the stream.
    Form b;
    TXMLFormStorageSaver saverA;
    a.storage->Save(saverA, stream);
    TXMLFormStorageSaver saverB;
    // The item is replaced as a whole; nothing of the state saved by `a` is merged into it.
    b.storage->Save(saverB, stream); // destroyed last: its state wins
    QCOMPARE(stream.count(), 1);

    Form c;
    // Switched on before the load, so the box found unchecked below must have got its state from
    // `b`.
    c.cbArchiwum->setChecked(true);
    TXMLFormStorageLoader loader;
    c.storage->Load(loader, stream);
    QVERIFY(!c.cbArchiwum->isChecked());
}

FEDMIR_TEST_MAIN(TestFormStorage)
#include "test_form_storage.moc"
