/*
  Fedmir - step from data version 56 to 57.

  Version 57 keeps the data whole when two workstations work on one facility at the same time:
  five unique constraints stop the same setting, the same day of a child's journal, the same
  refund mark, the same bank account number and the same imported statement line from being
  stored twice. Each constraint is added only when the database does not have it yet (under
  this name, or as another unique index over the same columns), so the step can run again.

  Rows that already break a constraint:
  - SYSTEM: rows repeating the same setting (name, scope) with the same value are reduced to one,
    which loses nothing. The same setting stored with different values is not guessed at.
  - In every other case, and for such settings, the step stops with a message naming the table,
    and nothing of this step is kept. The operator's data is never deleted here; the repeated
    rows have to be looked at and corrected by hand before the update is run again.
*/

CREATE OR ALTER EXCEPTION FEDMIR_AKTUALIZACJA_57 'Aktualizacja bazy danych do wersji 57 nie powiodła się.';

-- Exact copies of a setting: keep the first row of each.
DELETE FROM SYSTEM S
WHERE EXISTS (SELECT 1 FROM SYSTEM S2
              WHERE S2.NAZWA = S.NAZWA
                AND S2.IDUZYTKOWNIKA IS NOT DISTINCT FROM S.IDUZYTKOWNIKA
                AND S2.WARTOSC IS NOT DISTINCT FROM S.WARTOSC
                AND S2.RDB$DB_KEY < S.RDB$DB_KEY);

COMMIT;

SET TERM ^ ;

-- SYSTEM: one value per setting name and scope.
EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS
                    WHERE RDB$CONSTRAINT_NAME = 'UQ_SYSTEM_NAZWA')
        AND NOT EXISTS (SELECT 1 FROM RDB$INDICES I
                        WHERE I.RDB$RELATION_NAME = 'SYSTEM' AND I.RDB$UNIQUE_FLAG = 1
                          AND (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS X
                               WHERE X.RDB$INDEX_NAME = I.RDB$INDEX_NAME) = 2
                          AND (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS X
                               WHERE X.RDB$INDEX_NAME = I.RDB$INDEX_NAME
                                 AND TRIM(X.RDB$FIELD_NAME) IN ('NAZWA', 'IDUZYTKOWNIKA')) = 2)) THEN
    BEGIN
        IF (EXISTS (SELECT 1 FROM SYSTEM
                    WHERE NAZWA IS NOT NULL OR IDUZYTKOWNIKA IS NOT NULL
                    GROUP BY NAZWA, IDUZYTKOWNIKA HAVING COUNT(*) > 1)) THEN
            EXCEPTION FEDMIR_AKTUALIZACJA_57
                'Tabela SYSTEM zawiera to samo ustawienie (NAZWA, IDUZYTKOWNIKA) zapisane kilka razy '
                || 'z różnymi wartościami. Usuń zbędne wiersze i uruchom aktualizację ponownie.';
        EXECUTE STATEMENT 'ALTER TABLE SYSTEM ADD CONSTRAINT UQ_SYSTEM_NAZWA UNIQUE (NAZWA, IDUZYTKOWNIKA)';
    END
END^

-- DZIENNIKOBECNOSC: one journal entry per child and day.
EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS
                    WHERE RDB$CONSTRAINT_NAME = 'UQ_DZIENNIKOBECNOSC_DZIEN')
        AND NOT EXISTS (SELECT 1 FROM RDB$INDICES I
                        WHERE I.RDB$RELATION_NAME = 'DZIENNIKOBECNOSC' AND I.RDB$UNIQUE_FLAG = 1
                          AND (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS X
                               WHERE X.RDB$INDEX_NAME = I.RDB$INDEX_NAME) = 2
                          AND (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS X
                               WHERE X.RDB$INDEX_NAME = I.RDB$INDEX_NAME
                                 AND TRIM(X.RDB$FIELD_NAME) IN ('IDDZIECKA', 'DATAOBECNOSCI')) = 2)) THEN
    BEGIN
        IF (EXISTS (SELECT 1 FROM DZIENNIKOBECNOSC
                    WHERE IDDZIECKA IS NOT NULL OR DATAOBECNOSCI IS NOT NULL
                    GROUP BY IDDZIECKA, DATAOBECNOSCI HAVING COUNT(*) > 1)) THEN
            EXCEPTION FEDMIR_AKTUALIZACJA_57
                'Dziennik obecności (tabela DZIENNIKOBECNOSC) zawiera dla tego samego dziecka kilka wpisów '
                || 'z tego samego dnia. Usuń zbędne wpisy i uruchom aktualizację ponownie.';
        EXECUTE STATEMENT
            'ALTER TABLE DZIENNIKOBECNOSC ADD CONSTRAINT UQ_DZIENNIKOBECNOSC_DZIEN UNIQUE (IDDZIECKA, DATAOBECNOSCI)';
    END
END^

-- DZIENNIKODLICZENIA: one refund mark per fee assignment, child and day.
EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS
                    WHERE RDB$CONSTRAINT_NAME = 'UQ_DZIENNIKODLICZENIA_DZIEN')
        AND NOT EXISTS (SELECT 1 FROM RDB$INDICES I
                        WHERE I.RDB$RELATION_NAME = 'DZIENNIKODLICZENIA' AND I.RDB$UNIQUE_FLAG = 1
                          AND (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS X
                               WHERE X.RDB$INDEX_NAME = I.RDB$INDEX_NAME) = 3
                          AND (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS X
                               WHERE X.RDB$INDEX_NAME = I.RDB$INDEX_NAME
                                 AND TRIM(X.RDB$FIELD_NAME) IN ('IDOPLATY', 'IDDZIECKA', 'DATAZWROTU')) = 3)) THEN
    BEGIN
        IF (EXISTS (SELECT 1 FROM DZIENNIKODLICZENIA
                    WHERE IDOPLATY IS NOT NULL OR IDDZIECKA IS NOT NULL OR DATAZWROTU IS NOT NULL
                    GROUP BY IDOPLATY, IDDZIECKA, DATAZWROTU HAVING COUNT(*) > 1)) THEN
            EXCEPTION FEDMIR_AKTUALIZACJA_57
                'Zwroty niezależne od obecności (tabela DZIENNIKODLICZENIA) zawierają dla tej samej opłaty '
                || 'i dziecka kilka wpisów z tego samego dnia. Usuń zbędne wpisy i uruchom aktualizację ponownie.';
        EXECUTE STATEMENT
            'ALTER TABLE DZIENNIKODLICZENIA ADD CONSTRAINT UQ_DZIENNIKODLICZENIA_DZIEN '
            || 'UNIQUE (IDOPLATY, IDDZIECKA, DATAZWROTU)';
    END
END^

-- RACHUNKI: a guardian's account number is stored once, whoever it belongs to. Where RAWIBAN is
-- a computed column it cannot carry a constraint; a unique index over it does the same work.
EXECUTE BLOCK AS
DECLARE WYLICZANA SMALLINT;
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS
                    WHERE RDB$CONSTRAINT_NAME = 'UQ_RACHUNKI_RAWIBAN')
        AND NOT EXISTS (SELECT 1 FROM RDB$INDICES I
                        WHERE I.RDB$INDEX_NAME = 'UQ_RACHUNKI_RAWIBAN')
        AND NOT EXISTS (SELECT 1 FROM RDB$INDICES I
                        WHERE I.RDB$RELATION_NAME = 'RACHUNKI' AND I.RDB$UNIQUE_FLAG = 1
                          AND (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS X
                               WHERE X.RDB$INDEX_NAME = I.RDB$INDEX_NAME) = 1
                          AND (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS X
                               WHERE X.RDB$INDEX_NAME = I.RDB$INDEX_NAME
                                 AND TRIM(X.RDB$FIELD_NAME) = 'RAWIBAN') = 1)) THEN
    BEGIN
        IF (EXISTS (SELECT 1 FROM RACHUNKI
                    WHERE RAWIBAN IS NOT NULL
                    GROUP BY RAWIBAN HAVING COUNT(*) > 1)) THEN
            EXCEPTION FEDMIR_AKTUALIZACJA_57
                'Rachunki bankowe opiekunów (tabela RACHUNKI) zawierają ten sam numer rachunku kilka razy. '
                || 'Usuń powtórzone numery i uruchom aktualizację ponownie.';
        SELECT IIF(F.RDB$COMPUTED_BLR IS NULL, 0, 1)
        FROM RDB$RELATION_FIELDS RF
        JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
        WHERE RF.RDB$RELATION_NAME = 'RACHUNKI' AND RF.RDB$FIELD_NAME = 'RAWIBAN'
        INTO :WYLICZANA;
        IF (WYLICZANA = 1) THEN
            EXECUTE STATEMENT 'CREATE UNIQUE INDEX UQ_RACHUNKI_RAWIBAN ON RACHUNKI COMPUTED BY (RAWIBAN)';
        ELSE
            EXECUTE STATEMENT 'ALTER TABLE RACHUNKI ADD CONSTRAINT UQ_RACHUNKI_RAWIBAN UNIQUE (RAWIBAN)';
    END
END^

-- PRZELEWY: a statement line is imported once per own account.
EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS
                    WHERE RDB$CONSTRAINT_NAME = 'UQ_PRZELEWY_WYCIAG')
        AND NOT EXISTS (SELECT 1 FROM RDB$INDICES I
                        WHERE I.RDB$RELATION_NAME = 'PRZELEWY' AND I.RDB$UNIQUE_FLAG = 1
                          AND (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS X
                               WHERE X.RDB$INDEX_NAME = I.RDB$INDEX_NAME) = 2
                          AND (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS X
                               WHERE X.RDB$INDEX_NAME = I.RDB$INDEX_NAME
                                 AND TRIM(X.RDB$FIELD_NAME) IN ('IDKONTAWLASNEGO', 'UNIQUEID')) = 2)) THEN
    BEGIN
        IF (EXISTS (SELECT 1 FROM PRZELEWY
                    WHERE IDKONTAWLASNEGO IS NOT NULL OR UNIQUEID IS NOT NULL
                    GROUP BY IDKONTAWLASNEGO, UNIQUEID HAVING COUNT(*) > 1)) THEN
            EXCEPTION FEDMIR_AKTUALIZACJA_57
                'Przelewy bankowe (tabela PRZELEWY) zawierają tę samą pozycję wyciągu (IDKONTAWLASNEGO, '
                || 'UNIQUEID) kilka razy. Usuń powtórzone przelewy i uruchom aktualizację ponownie.';
        EXECUTE STATEMENT
            'ALTER TABLE PRZELEWY ADD CONSTRAINT UQ_PRZELEWY_WYCIAG UNIQUE (IDKONTAWLASNEGO, UNIQUEID)';
    END
END^

SET TERM ; ^

DROP EXCEPTION FEDMIR_AKTUALIZACJA_57;

UPDATE SYSTEM SET WARTOSC = '57' WHERE NAZWA = 'Wersja bazy' AND IDUZYTKOWNIKA = 0;
COMMIT;
