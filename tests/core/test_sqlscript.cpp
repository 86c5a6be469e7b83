// How an update step file is cut into statements, and which statements the runner commits.

#include "core/update/SqlScript.h"
#include "support/TestMain.h"

#include <QTest>

// Feeds script texts to three functions: split, which cuts a script into statements with their
// start lines counted from 1, isDdl, which tells schema changes from data statements, and
// isCommit, which recognises a plain commit. The cases are table rows, so a new case needs a row
// and no new code. No database is used; the rows fix how comments, quotes, SET TERM and line ends
// must be read.
class TestSqlScript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data();
    void split();
    void isDdl_data();
    void isDdl();
    void isCommit_data();
    void isCommit();
};

void TestSqlScript::split_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("two statements") << "SELECT 1 FROM T;\nSELECT 2 FROM T;"
                                    << QStringList{"SELECT 1 FROM T", "SELECT 2 FROM T"} << QList<int>{1, 2};
    QTest::newRow("two on one line") << "SELECT 1 FROM T; SELECT 2 FROM T;"
                                     << QStringList{"SELECT 1 FROM T", "SELECT 2 FROM T"} << QList<int>{1, 1};
    QTest::newRow("last one without terminator")
        << "SELECT 1 FROM T;\n\nSELECT 2 FROM T\n"
        << QStringList{"SELECT 1 FROM T", "SELECT 2 FROM T"} << QList<int>{1, 3};
    // A doubled apostrophe stands for one inside the string, so the string is still open at the
    // semicolon that follows it.
    QTest::newRow("terminator in a string")
        << "INSERT INTO T VALUES ('a;b');\nSELECT 'it''s; fine' FROM T;"
        << QStringList{"INSERT INTO T VALUES ('a;b')", "SELECT 'it''s; fine' FROM T"} << QList<int>{1, 2};
    QTest::newRow("terminator in a quoted name")
        << "SELECT \"A;B\" FROM T;\nSELECT 2 FROM T;"
        << QStringList{"SELECT \"A;B\" FROM T", "SELECT 2 FROM T"} << QList<int>{1, 2};
    QTest::newRow("terminator in a line comment")
        << "SELECT 1 -- not; the end\nFROM T;\nSELECT 2 FROM T;"
        << QStringList{"SELECT 1 -- not; the end\nFROM T", "SELECT 2 FROM T"} << QList<int>{1, 3};
    QTest::newRow("terminator in a block comment")
        << "SELECT /* a; b\n c; */ 1 FROM T;\nSELECT 2 FROM T;"
        << QStringList{"SELECT /* a; b\n c; */ 1 FROM T", "SELECT 2 FROM T"} << QList<int>{1, 3};
    QTest::newRow("apostrophe in a comment")
        << "-- don't stop here\nSELECT 1 FROM T;\n/* it's */ SELECT 2 FROM T;"
        << QStringList{"-- don't stop here\nSELECT 1 FROM T", "/* it's */ SELECT 2 FROM T"}
        << QList<int>{1, 3};
    QTest::newRow("multi-line string keeps line count")
        << "INSERT INTO T VALUES ('a\nb\nc');\nSELECT 1 FROM T;"
        << QStringList{"INSERT INTO T VALUES ('a\nb\nc')", "SELECT 1 FROM T"} << QList<int>{1, 4};
    QTest::newRow("procedure between SET TERM and back")
        << "SET TERM ^ ;\n"
           "CREATE PROCEDURE P AS\n"
           "DECLARE X INT;\n"
           "BEGIN\n"
           "  X = 1;\n"
           "END^\n"
           "SET TERM ; ^\n"
           "SELECT 1 FROM T;\n"
        << QStringList{"CREATE PROCEDURE P AS\nDECLARE X INT;\nBEGIN\n  X = 1;\nEND", "SELECT 1 FROM T"}
        << QList<int>{2, 8};
    QTest::newRow("SET TERM without spaces, lower case")
        << "set term ^;\nEXECUTE BLOCK AS BEGIN END^\nset term ;^\nSELECT 1 FROM T;"
        << QStringList{"EXECUTE BLOCK AS BEGIN END", "SELECT 1 FROM T"} << QList<int>{2, 4};
    QTest::newRow("two-character terminator")
        << "SET TERM !! ;\nEXECUTE BLOCK AS BEGIN X = 1; END!!\nSET TERM ; !!\nSELECT 1 FROM T;"
        << QStringList{"EXECUTE BLOCK AS BEGIN X = 1; END", "SELECT 1 FROM T"} << QList<int>{2, 4};
    // The ^ inside 'x^y' does not end the body, so quoting is honoured for a changed terminator
    // too. The last SET TERM adds no statement.
    QTest::newRow("new terminator in a string of the body")
        << "SET TERM ^ ;\nEXECUTE BLOCK AS BEGIN EXCEPTION E 'x^y'; END^\nSET TERM ; ^"
        << QStringList{"EXECUTE BLOCK AS BEGIN EXCEPTION E 'x^y'; END"} << QList<int>{2};
    QTest::newRow("comment before SET TERM")
        << "COMMIT;\n\n-- bodies follow\nSET TERM ^ ;\nEXECUTE BLOCK AS BEGIN END^\nSET TERM ; ^\n"
        << QStringList{"COMMIT", "EXECUTE BLOCK AS BEGIN END"} << QList<int>{1, 5};
    QTest::newRow("SET TERM in a string changes nothing")
        << "INSERT INTO T VALUES ('SET TERM ^ ;');\nSELECT 1 FROM T;"
        << QStringList{"INSERT INTO T VALUES ('SET TERM ^ ;')", "SELECT 1 FROM T"} << QList<int>{1, 2};
    QTest::newRow("comment-only chunk skipped") << "/* heading */;\n-- nothing here\n;\nSELECT 1 FROM T;"
                                                << QStringList{"SELECT 1 FROM T"} << QList<int>{4};
    QTest::newRow("trailing comment skipped") << "SELECT 1 FROM T;\n-- the end\n/* really */\n"
                                              << QStringList{"SELECT 1 FROM T"} << QList<int>{1};
    QTest::newRow("empty statements skipped")
        << ";;\n ;SELECT 1 FROM T;;" << QStringList{"SELECT 1 FROM T"} << QList<int>{2};
    QTest::newRow("comment before a statement starts it")
        << "SELECT 1 FROM T;\n-- next one\nSELECT 2 FROM T;"
        << QStringList{"SELECT 1 FROM T", "-- next one\nSELECT 2 FROM T"} << QList<int>{1, 2};
    // CR LF counts as one line end, and a pair inside a statement is kept in its text.
    QTest::newRow("CRLF line ends") << "SELECT 1 FROM T;\r\nSELECT 2\r\nFROM T;\r\n"
                                    << QStringList{"SELECT 1 FROM T", "SELECT 2\r\nFROM T"}
                                    << QList<int>{1, 2};
    QTest::newRow("empty script") << "" << QStringList{} << QList<int>{};
    QTest::newRow("only comments") << "-- a\n/* b */\n" << QStringList{} << QList<int>{};
}

void TestSqlScript::split()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QFETCH(QList<int>, lines);

    const QList<SqlScript::Statement> got = SqlScript::split(script);
    QStringList texts;
    QList<int> gotLines;
    // Texts and lines are compared as two lists, so a wrong line number shows up apart from a
    // wrong cut.
    for (const SqlScript::Statement &s : got) {
        texts << s.text;
        gotLines << s.line;
    }
    QCOMPARE(texts, statements);
    QCOMPARE(gotLines, lines);
}

void TestSqlScript::isDdl_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("ddl");

    QTest::newRow("create table") << "CREATE TABLE X (A INTEGER)" << true;
    QTest::newRow("lower case, leading blanks") << "  create or alter procedure P as begin end" << true;
    QTest::newRow("alter") << "ALTER TABLE X ADD B INTEGER" << true;
    QTest::newRow("recreate") << "RECREATE VIEW V AS SELECT 1 FROM RDB$DATABASE" << true;
    QTest::newRow("drop") << "DROP INDEX I" << true;
    QTest::newRow("comment on") << "COMMENT ON TABLE X IS 'x'" << true;
    QTest::newRow("grant") << "GRANT SELECT ON X TO PUBLIC" << true;
    QTest::newRow("declare external function") << "DECLARE EXTERNAL FUNCTION F" << true;
    // The first word does not settle it: EXECUTE BLOCK counts as DDL, while EXECUTE PROCEDURE
    // below does not.
    QTest::newRow("execute block") << "EXECUTE BLOCK AS BEGIN END" << true;
    QTest::newRow("line comment before create") << "-- new table\nCREATE TABLE X (A INTEGER)" << true;
    QTest::newRow("execute procedure") << "EXECUTE PROCEDURE P" << false;
    QTest::newRow("insert") << "INSERT INTO X VALUES (1)" << false;
    QTest::newRow("update or insert") << "UPDATE OR INSERT INTO X (A) VALUES (1) MATCHING (A)" << false;
    QTest::newRow("delete") << "DELETE FROM X" << false;
    QTest::newRow("select") << "SELECT 1 FROM RDB$DATABASE" << false;
    // Words inside a comment do not count; the statement is judged by its INSERT.
    QTest::newRow("commented-out create")
        << "/* CREATE TABLE Y (A INTEGER) */ INSERT INTO X VALUES (1)" << false;
}

void TestSqlScript::isDdl()
{
    QFETCH(QString, statement);
    QFETCH(bool, ddl);
    QCOMPARE(SqlScript::isDdl(statement), ddl);
}

void TestSqlScript::isCommit_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("commit");

    QTest::newRow("commit") << "COMMIT" << true;
    QTest::newRow("commit work, lower case") << "commit work" << true;
    QTest::newRow("comment before commit") << "-- done\nCOMMIT" << true;
    // COMMIT RETAINING keeps the transaction's context open in Firebird, so it is not the same as
    // a plain commit, which ends it.
    QTest::newRow("commit retaining") << "COMMIT RETAINING" << false;
    QTest::newRow("rollback") << "ROLLBACK" << false;
    QTest::newRow("longer word") << "COMMITTED" << false;
    QTest::newRow("insert") << "INSERT INTO X VALUES ('COMMIT')" << false;
}

void TestSqlScript::isCommit()
{
    QFETCH(QString, statement);
    QFETCH(bool, commit);
    QCOMPARE(SqlScript::isCommit(statement), commit);
}

FEDMIR_TEST_APPLESS_MAIN(TestSqlScript)
#include "test_sqlscript.moc"
