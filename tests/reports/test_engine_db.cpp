// The report engine over a real facility database: guardians with their ledger rows read by
// SQL datasets (a detail's parameter taken from its master's row), the facility's name as a
// variable, and the PDF as a reader sees it.
#include "EngineFixture.h"
#include "core/Money.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "reports/data/SqlDataset.h"
#include "reports/engine/ReportDataset.h"
#include "reports/engine/ReportEngine.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QTest>
#include <memory>

using namespace report;
using namespace EngineFixture;

namespace {

// The XML nests two data bands, so the Finanse rows repeat inside each Opiekunowie row, and the
// footer's COUNT and SUM cover one guardian's entries only. With three entries for Kowalska and
// two for Zieliński they print 3 and 2. The columns are 30, 110 and 50 wide and start at 0, 30 and
// 140, so they fill the 190 of the page header. The band names and text names are what the tests
// look up, such as Suma.
const char *const kSettlement = R"(
  <band type="pageHeader" height="8"><text name="Placowka" width="190" height="6" bold="true">[NAZWA PLACÓWKI]</text></band>
  <band type="data" name="Opiekun" dataset="Opiekunowie" height="8" page-break-after="true">
    <text name="Nazwisko" width="120" height="6" font-size="11">[Opiekunowie.NAZWISKOIMIE]</text>
    <band type="data" name="Wpis" dataset="Finanse" height="5">
      <band type="header" name="Kolumny" height="6">
        <text width="30" height="5" bold="true">Termin</text>
        <text x="30" width="110" height="5" bold="true">Opis</text>
        <text x="140" width="50" height="5" bold="true" align="right">Kwota</text>
      </band>
      <text name="Termin" width="30" height="5" format="date">[Finanse.DATANALEZNOSCI]</text>
      <text name="Opis" x="30" width="110" height="5">[Finanse.OPIS]</text>
      <text name="Kwota" x="140" width="50" height="5" format="money" align="right">[Finanse.KWOTA]</text>
      <band type="footer" height="6">
        <text x="30" width="110" height="5">Razem pozycji: [COUNT()]</text>
        <text name="Suma" x="140" width="50" height="5" format="money" align="right" frame="top">[SUM(Finanse.KWOTA)]</text>
      </band>
    </band>
  </band>
  <band type="pageFooter" height="6"><text name="Strona" x="120" width="70" height="5" align="right">Strona [Page] z [Pages]</text></band>)";

// Owns one database copy and one transaction that stays open for the object's whole life. Inserts
// and report queries share that transaction, so the reports see the rows without a commit.
// Datasets and variable chains made from it only borrow the transaction, so declare the Facility
// before them and it is destroyed after them.
class Facility
{
public:
    Facility() : m_path(TestDb::freshCopy(QStringLiteral("engine-db")))
    {
        TestDb::open(m_db, m_path);
        // The transaction is held by pointer because it can be created only once the database is
        // open.
        m_tr = std::make_unique<fdb::Transaction>(m_db);
        m_tr->start();
        // The name carries Polish letters and typographic quotes, so the settlement test also
        // checks that such characters get from the database into the PDF's text.
        exec(QStringLiteral("UPDATE DANEPRZEDSZKOLA SET NAZWA_AD = :N WHERE IDPRZEDSZKOLA = 1"),
             {{QStringLiteral("N"), QStringLiteral("Przedszkole nr 7 „Słoneczko”")}});
    }
    ~Facility()
    {
        // The transaction goes first, since it works on the connection that the next line closes.
        // Leaving it to the member destructors would close the database under a live transaction.
        m_tr.reset();
        m_db.close();
    }

    fdb::Transaction &tr() { return *m_tr; }

    void exec(const QString &sql, const QVariantMap &params = {}) { TestDb::exec(*m_tr, sql, params); }

    // Adds a guardian as two rows and returns the new id. The detail row is marked with
    // OPIEKUNDOMYSLNY = 1 because the report queries join on that value; without it the guardian
    // would drop out of the results. NAZWISKOIMIE is not written here, yet the reports read it
    // back as surname and name, as in "Kowalska Anna".
    int guardian(const QString &surname, const QString &name)
    {
        // RETURNING hands back the key the server gave the row, which the detail row below needs
        // as its IDOPIEKUNA.
        fdb::Query q(*m_tr,
                     QStringLiteral("INSERT INTO OPIEKUNOWIE (USUNIETY) VALUES (0) RETURNING IDOPIEKUNA"));
        q.execute();
        const int id = q.field(0).asInt();
        exec(QStringLiteral("INSERT INTO OPIEKUNOWIEDETAIL (IDOPIEKUNA, NAZWISKO, IMIE, OPIEKUNDOMYSLNY) "
                            "VALUES (:ID, :N, :I, 1)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("N"), surname}, {QStringLiteral("I"), name}});
        return id;
    }

    // Adds one ledger row for the guardian. The due date is bound once as :D and fills both date
    // columns. The amount is signed and goes into the sums as it is: Money::fromGrosze(-45000)
    // prints as -450,00 zł.
    void entry(int guardian, const QDate &due, const QString &text, Money amount)
    {
        exec(
            QStringLiteral(
                "INSERT INTO FINANSE (IDOPIEKUNA, TYPOPERACJI, KWOTA, DATANALEZNOSCI, DATAKSIEGOWANIA, OPIS) "
                "VALUES (:O, 2, :K, :D, :D, :OPIS)"),
            {{QStringLiteral("O"), guardian},
             {QStringLiteral("K"), QVariant::fromValue(amount)},
             {QStringLiteral("D"), due},
             {QStringLiteral("OPIS"), text}});
    }

    // The facility's name the way report windows hand it over.
    VariableChain variables()
    {
        VariableChain chain;
        // The lambda keeps a plain pointer to the transaction, so the chain must not be used after
        // this Facility is gone.
        fdb::Transaction *tr = m_tr.get();
        chain.add([tr](const QString &name, QVariant &value) {
            // Returning false leaves the value untouched and reports the name as not handled here.
            if (name.compare(QStringLiteral("NAZWA PLACÓWKI"), Qt::CaseInsensitive) != 0)
                return false;
            // The query runs at each lookup, so the value is whatever the row holds at that
            // moment. No row gives an empty string, and the variable still counts as found.
            fdb::Query q(*tr, QStringLiteral("SELECT NAZWA_AD FROM DANEPRZEDSZKOLA WHERE IDPRZEDSZKOLA = 1"));
            q.execute();
            value = q.eof() ? QString() : q.field(0).asString();
            return true;
        });
        return chain;
    }

private:
    QString m_path;
    fdb::Database m_db;
    std::unique_ptr<fdb::Transaction> m_tr;
};

// An SQL dataset that counts how often its query runs (each open runs it) and how often onRow
// reaches each row (by the row's OPIS).
class CountingSqlDataset : public SqlDataset
{
public:
    CountingSqlDataset(const QString &name, fdb::Transaction &tr, const QString &sql)
        : SqlDataset(name, tr, sql)
    {
        // The constructor takes the onRow hook for the counting, so assigning another one to the
        // object stops the counts. The lambda holds this, which ties it to this very object. A
        // row's first visit creates its entry at 0 and raises it to 1. Rows sharing the same OPIS
        // would share one counter, so the test data needs distinct texts.
        onRow = [this](ReportDataset &ds) { ++rowsReached[ds.value(QStringLiteral("OPIS")).toString()]; };
    }
    bool open(const MasterRows &masters, QString *error) override
    {
        // Counted before the base class opens, so an open that fails is counted too.
        ++queries;
        return SqlDataset::open(masters, error);
    }

    int queries = 0;
    QHash<QString, int> rowsReached;
};

} // namespace

class TestEngineDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settlementOfTwoGuardians();
    void detailReopenedWhenEitherMasterMoves();
    void keptGuardianMovesWithoutQueryingAgain();
    void datasetFaults_data();
    void datasetFaults();
};

// Two guardians, a page each (page break after the master): the facility's name at the top,
// the guardian's own ledger rows, their sum and "Strona n z 2" — checked in the PDF's text.
void TestEngineDb::settlementOfTwoGuardians()
{
    Facility f;
    const int kowalska = f.guardian(QStringLiteral("Kowalska"), QStringLiteral("Anna"));
    const int zielinski = f.guardian(QStringLiteral("Zieliński"), QStringLiteral("Łukasz"));
    f.entry(kowalska, QDate(2025, 3, 10), QStringLiteral("Czesne marzec"), Money::fromGrosze(-45000));
    f.entry(kowalska, QDate(2025, 3, 15), QStringLiteral("Wpłata <przelew>"), Money::fromGrosze(150000));
    f.entry(kowalska, QDate(2025, 3, 31), QStringLiteral("Wyżywienie marzec"), Money::fromGrosze(-15550));
    f.entry(zielinski, QDate(2025, 3, 10), QStringLiteral("Czesne marzec (rodzeństwo)"),
            Money::fromGrosze(-40000));
    f.entry(zielinski, QDate(2025, 3, 12), QStringLiteral("Zajęcia dodatkowe: rytmika"),
            Money::fromGrosze(-6025));

    SqlDataset guardians(
        QStringLiteral("Opiekunowie"), f.tr(),
        QStringLiteral("SELECT O.IDOPIEKUNA, D.NAZWISKOIMIE FROM OPIEKUNOWIE O "
                       "JOIN OPIEKUNOWIEDETAIL D ON D.IDOPIEKUNA = O.IDOPIEKUNA AND D.OPIEKUNDOMYSLNY = 1 "
                       "WHERE O.IDOPIEKUNA IN (:A, :B) ORDER BY D.NAZWISKO"));
    // The guardians have no master band, so their two ids are set by hand. The ledger below gets
    // no such call: its :IDOPIEKUNA comes from the column of the same name in the current
    // guardian's row, which is why the guardian query selects it.
    guardians.setParam(QStringLiteral("A"), kowalska);
    guardians.setParam(QStringLiteral("B"), zielinski);
    SqlDataset ledger(
        QStringLiteral("Finanse"), f.tr(),
        QStringLiteral("SELECT DATANALEZNOSCI, OPIS, KWOTA FROM FINANSE WHERE IDOPIEKUNA = :IDOPIEKUNA "
                       "ORDER BY DATANALEZNOSCI, IDFINANSE"));

    QString error;
    const auto tpl = parseTemplate(
        reportXml(QString::fromUtf8(kSettlement), QStringLiteral("name=\"Rozliczenie\"")), &error);
    QVERIFY2(tpl, qPrintable(error));
    const PrepareResult r = prepareReport(*tpl, {&guardians, &ledger}, f.variables());
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.report.title, QStringLiteral("Rozliczenie"));
    QCOMPARE(r.report.pages.size(), 2);
    // Grosze add up per guardian: -45000 + 150000 - 15550 = 89450 gives 894,50 zł, and -40000 -
    // 6025 = -46025 gives -460,25 zł. A sum not reset between guardians would show in the second
    // value.
    QCOMPARE(itemTexts(r.report, QStringLiteral("Suma")),
             (QStringList{QStringLiteral("894,50 zł"), QStringLiteral("-460,25 zł")}));
    // Amounts keep their type for spreadsheets.
    QCOMPARE(r.report.pages.at(0).bands.at(3).items.at(2).value.value<Money>(), Money::fromGrosze(-45000));

    const QStringList pdf = pdfPages(r.report, QStringLiteral("settlement"));
    QCOMPARE(pdf.size(), 2);
    // simplified() turns each run of whitespace, line breaks included, into one space, so a row's
    // separate cells can be matched as one string such as "10.03.2025 Czesne marzec -450,00 zł".
    const QString one = pdf.at(0).simplified(), two = pdf.at(1).simplified();
    for (const QString &text :
         {QStringLiteral("Przedszkole nr 7 „Słoneczko”"), QStringLiteral("Kowalska Anna"),
          QStringLiteral("Termin Opis Kwota"), QStringLiteral("10.03.2025 Czesne marzec -450,00 zł"),
          QStringLiteral("15.03.2025 Wpłata <przelew> 1 500,00 zł"),
          QStringLiteral("31.03.2025 Wyżywienie marzec -155,50 zł"),
          QStringLiteral("Razem pozycji: 3 894,50 zł"), QStringLiteral("Strona 1 z 2")})
        QVERIFY2(one.contains(text), qPrintable(QStringLiteral("„%1” not on page 1: %2").arg(text, one)));
    for (const QString &text :
         {QStringLiteral("Przedszkole nr 7 „Słoneczko”"), QStringLiteral("Zieliński Łukasz"),
          QStringLiteral("10.03.2025 Czesne marzec (rodzeństwo) -400,00 zł"),
          QStringLiteral("12.03.2025 Zajęcia dodatkowe: rytmika -60,25 zł"),
          QStringLiteral("Razem pozycji: 2 -460,25 zł"), QStringLiteral("Strona 2 z 2")})
        QVERIFY2(two.contains(text), qPrintable(QStringLiteral("„%1” not on page 2: %2").arg(text, two)));
    // Neither page may hold the other guardian's name or entries. This fails if the page break is
    // lost or the ledger is read with the wrong master's id.
    QVERIFY(!one.contains(QStringLiteral("Zieliński")));
    QVERIFY(!one.contains(QStringLiteral("rytmika")));
    QVERIFY(!two.contains(QStringLiteral("Kowalska")));
    QVERIFY(!two.contains(QStringLiteral("Wyżywienie")));
}

// A dataset under two masters ("Dzieci" under "Dni robocze" under "Grupy dzieci") takes its
// parameters from both and is opened again whenever either moves.
void TestEngineDb::detailReopenedWhenEitherMasterMoves()
{
    Facility f;
    MemoryDataset groups(QStringLiteral("Grupy dzieci"), {QStringLiteral("GRUPA")},
                         {{QStringLiteral("Misie")}, {QStringLiteral("Żabki")}});
    MemoryDataset days(QStringLiteral("Dni robocze"), {QStringLiteral("DZIEN")},
                       {{QDate(2025, 3, 3)}, {QDate(2025, 3, 4)}});
    // RDB$DATABASE holds a single row, so each open yields exactly one row built from the two
    // parameters alone. The casts give the parameters a type, which the server cannot work out
    // from a bare select list. For Misie and 3 March 2025 the text is "Misie 3".
    SqlDataset children(
        QStringLiteral("Dzieci"), f.tr(),
        QStringLiteral(
            "SELECT CAST(:GRUPA AS VARCHAR(20)) || ' ' || "
            "CAST(EXTRACT(DAY FROM CAST(:DZIEN AS DATE)) AS VARCHAR(2)) AS OPIS FROM RDB$DATABASE"));
    int rows = 0;
    children.onRow = [&](ReportDataset &) { ++rows; };
    const QByteArray xml = reportXml(QStringLiteral(R"(
  <band type="data" dataset="Grupy dzieci" height="5">
    <band type="data" dataset="Dni robocze" height="5">
      <band type="data" dataset="Dzieci" height="5"><text name="O" width="60" height="5">[Dzieci.OPIS]</text></band>
    </band>
  </band>)"));
    const auto tpl = parse(xml);
    QVERIFY(tpl);
    const PrepareResult r = prepareReport(*tpl, {&groups, &days, &children}, {});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(itemTexts(r.report, QStringLiteral("O")),
             (QStringList{QStringLiteral("Misie 3"), QStringLiteral("Misie 4"), QStringLiteral("Żabki 3"),
                          QStringLiteral("Żabki 4")}));
    // Two groups times two days times one row makes 4; a higher count would mean that a row was
    // visited again.
    QCOMPARE(rows, 4);
}

// Kowalska's 48 ledger rows fill page 1; Zieliński with his 10 rows is kept together and moves
// to page 2 without his ledger being queried again or any row reached twice.
void TestEngineDb::keptGuardianMovesWithoutQueryingAgain()
{
    Facility f;
    const int kowalska = f.guardian(QStringLiteral("Kowalska"), QStringLiteral("Anna"));
    const int zielinski = f.guardian(QStringLiteral("Zieliński"), QStringLiteral("Łukasz"));
    // The dates wrap after 28 days, so K28 falls on 1 March again and sorts right after K0. The
    // texts stay unique, which the per-row counter relies on.
    for (int i = 0; i < 48; ++i)
        f.entry(kowalska, QDate(2025, 3, 1).addDays(i % 28), QStringLiteral("K%1").arg(i),
                Money::fromGrosze(-100 - i));
    // Each entry has its own day, so the ledger returns Z0 to Z9 in the order they were inserted.
    // The page 2 list below depends on this.
    for (int i = 0; i < 10; ++i)
        f.entry(zielinski, QDate(2025, 3, 1).addDays(i), QStringLiteral("Z%1").arg(i),
                Money::fromGrosze(-200 - i));

    SqlDataset guardians(
        QStringLiteral("Opiekunowie"), f.tr(),
        QStringLiteral("SELECT O.IDOPIEKUNA, D.NAZWISKOIMIE FROM OPIEKUNOWIE O "
                       "JOIN OPIEKUNOWIEDETAIL D ON D.IDOPIEKUNA = O.IDOPIEKUNA AND D.OPIEKUNDOMYSLNY = 1 "
                       "WHERE O.IDOPIEKUNA IN (:A, :B) ORDER BY D.NAZWISKO"));
    guardians.setParam(QStringLiteral("A"), kowalska);
    guardians.setParam(QStringLiteral("B"), zielinski);
    CountingSqlDataset ledger(QStringLiteral("Finanse"), f.tr(),
                              QStringLiteral("SELECT OPIS, KWOTA FROM FINANSE WHERE IDOPIEKUNA = :IDOPIEKUNA "
                                             "ORDER BY DATANALEZNOSCI, IDFINANSE"));
    const auto tpl = parse(reportXml(QStringLiteral(R"(
  <band type="data" dataset="Opiekunowie" height="8" keep-together="true">
    <text width="120" height="6">[Opiekunowie.NAZWISKOIMIE]</text>
    <band type="data" dataset="Finanse" height="5">
      <text width="60" height="5">[Finanse.OPIS]</text>
      <band type="footer" height="5"><text width="60" height="5" format="money">Razem [SUM(Finanse.KWOTA)]</text></band>
    </band>
  </band>)")));
    QVERIFY(tpl);
    const PrepareResult r = prepareReport(*tpl, {&guardians, &ledger}, f.variables());
    QVERIFY2(r.ok, qPrintable(r.error));

    // One open for each guardian. A third would mean that moving Zieliński to page 2 ran his query
    // again.
    QCOMPARE(ledger.queries, 2);
    // 48 + 10 distinct texts make 58, so no row was skipped; the loop then checks that none was
    // reached twice.
    QCOMPARE(ledger.rowsReached.size(), 58);
    for (auto it = ledger.rowsReached.cbegin(); it != ledger.rowsReached.cend(); ++it)
        QVERIFY2(it.value() == 1,
                 qPrintable(QStringLiteral("onRow of %1 reached %2 times").arg(it.key()).arg(it.value())));

    QCOMPARE(r.report.pages.size(), 2);
    // pagesWith counts pages from 1, while pageTexts below takes an index from 0, so its 1 is the
    // second page.
    QCOMPARE(pagesWith(r.report, QStringLiteral("Kowalska Anna")), QList<int>{1});
    QStringList second{QStringLiteral("Zieliński Łukasz")};
    for (int i = 0; i < 10; ++i)
        second << QStringLiteral("Z%1").arg(i);
    // The ten amounts run from -200 to -209 grosze and add up to -2045, printed as -20,45 zł. The
    // list is compared whole, so a row of Kowalska's on this page, or a missing or repeated one,
    // fails the test.
    second << QStringLiteral("Razem -20,45 zł");
    QCOMPARE(pageTexts(r.report, 1), second);
}

void TestEngineDb::datasetFaults_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // This row gives the complete message. The next gives only the prefix, because the rest of
    // that text comes from the server.
    QTest::newRow("parameter nobody gives") << "SELECT OPIS FROM FINANSE WHERE IDOPIEKUNA = :IDOPIEKUNA"
                                            << "Zbiór danych „Finanse”: brak wartości parametru :IDOPIEKUNA.";
    QTest::newRow("statement the server refuses") << "SELECT NIEMA FROM FINANSE"
                                                  << "Zbiór danych „Finanse”: ";
}

// A dataset that cannot open stops the report with its name and the reason.
void TestEngineDb::datasetFaults()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    // Built anew for each data row, so a refused statement cannot affect the transaction used by
    // the next one.
    Facility f;
    SqlDataset ledger(QStringLiteral("Finanse"), f.tr(), sql);
    // The band prints a constant and no field, which leaves opening the dataset as the step that
    // fails.
    const auto tpl = parse(reportXml(QStringLiteral(
        R"(<band type="data" dataset="Finanse" height="5"><text width="60" height="5">x</text></band>)")));
    QVERIFY(tpl);
    // With no master band, no setParam call and an empty variable chain, nothing can supply
    // :IDOPIEKUNA.
    const PrepareResult r = prepareReport(*tpl, {&ledger}, {});
    QVERIFY(!r.ok);
    QVERIFY2(r.error.startsWith(expected), qPrintable(r.error));
    // The prefix alone is not enough: some reason must follow it. This matters for the refused
    // statement, whose expected text is just that prefix.
    QVERIFY(r.error.size() > QStringLiteral("Zbiór danych „Finanse”: ").size());
    QVERIFY(r.report.isEmpty());
}

// The moc output is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header.
FEDMIR_TEST_MAIN(TestEngineDb)
#include "test_engine_db.moc"
