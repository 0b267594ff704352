-- The Veskora database: eleven tables and the main administrator's row.
-- Text columns that statements compare use UNOCASE: letter case ignored in every alphabet.
-- AUTOINCREMENT keeps identifiers from being reused after deletions.

CREATE TABLE Users (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    Username TEXT COLLATE UNOCASE,
    Login    TEXT COLLATE UNOCASE,
    Parole   TEXT,                        -- a salted Argon2id hash (crypto_pwhash_str)
    Status   TEXT COLLATE UNOCASE
);
-- login: WHERE Login=:Login, then the hash is verified; password change by Login
CREATE INDEX UsersLogin ON Users (Login);
-- every WHERE Username=:Username subquery (tasks, results, summary)
CREATE INDEX UsersUsername ON Users (Username);
-- lists of ordinary users: WHERE Status='U'
CREATE INDEX UsersStatus ON Users (Status);

CREATE TABLE Tests (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    Title           TEXT COLLATE UNOCASE,
    TestType        INTEGER,
    Creator         TEXT,
    DateOfCreate    TEXT,
    Description     TEXT,
    RandomQuestions BOOLEAN NOT NULL DEFAULT FALSE,
    RandomAnswers   BOOLEAN NOT NULL DEFAULT FALSE,
    MultiAnswer     BOOLEAN NOT NULL DEFAULT FALSE,
    TimeLimit       INTEGER DEFAULT 0,
    NeedQuestions   INTEGER DEFAULT 0,
    QuestionsCount  INTEGER DEFAULT 0,
    Hide            BOOLEAN NOT NULL DEFAULT FALSE
);
-- a test is found by its Title everywhere in the user interface
CREATE INDEX TestsTitle ON Tests (Title);

CREATE TABLE Questions (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    Test_ID  INTEGER,
    Num      INTEGER,
    Question TEXT
);
-- WHERE TEST_ID=:Test_ID AND NUM=:Num (showing, saving, asking a question); a test's questions
CREATE INDEX QuestionsTestNum ON Questions (Test_ID, Num);

CREATE TABLE Answers (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Test_ID     INTEGER,
    Question_ID INTEGER,
    Num         INTEGER,
    Answer      TEXT,
    Plus        BOOLEAN NOT NULL DEFAULT FALSE,
    Score       INTEGER DEFAULT 0
);
-- a question's options ORDER BY Num
CREATE INDEX AnswersQuestionNum ON Answers (Question_ID, Num);
-- deleting a test's options
CREATE INDEX AnswersTest ON Answers (Test_ID);

CREATE TABLE Tasks (
    ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    User_ID INTEGER,
    Test_ID INTEGER,
    Done    BOOLEAN NOT NULL DEFAULT FALSE
);
-- a user's open tasks; marking a user's assignments of a test done
CREATE INDEX TasksUserTest ON Tasks (User_ID, Test_ID, Done);
-- deleting a test's assignments
CREATE INDEX TasksTest ON Tasks (Test_ID);

CREATE TABLE Attestation (
    ID                INTEGER PRIMARY KEY AUTOINCREMENT,
    User_ID           INTEGER,
    Test_ID           INTEGER,
    AttestationDate   TEXT,
    StartTime         TEXT,
    EndTime           TEXT,
    WindowsUsername   TEXT,
    QuestionsCount    INTEGER,
    TimeLimit         INTEGER,
    AnsweredQuestions INTEGER,
    RightAnswers      INTEGER,
    Score             INTEGER
);
-- a user's sessions ORDER BY AttestationDate DESC (results browser), max(ID) after a new
-- session, and a user's sessions within a period (summary table)
CREATE INDEX AttestationUserDate ON Attestation (User_ID, AttestationDate);
-- a test's sessions (deleting a test)
CREATE INDEX AttestationTest ON Attestation (Test_ID);
-- the newest session of every user and test, within a period or not (summary table): the grouping
-- is read from this index alone
CREATE INDEX AttestationUserTest ON Attestation (User_ID, Test_ID, AttestationDate, QuestionsCount);

CREATE TABLE Protocol (
    Attestation_ID INTEGER,
    Num            INTEGER,
    Question       TEXT,
    Answer         TEXT,
    Plus           BOOLEAN NOT NULL DEFAULT FALSE,
    Score          INTEGER,
    AnswerTime     TEXT
);
-- a session's protocol ORDER BY Num
CREATE INDEX ProtocolSession ON Protocol (Attestation_ID, Num);

CREATE TABLE Statistic (
    Test_ID      INTEGER,
    Question_Num INTEGER,
    Answer_Num   TEXT,
    Plus         BOOLEAN NOT NULL DEFAULT FALSE,
    Score        INTEGER,
    AnswerTime   TEXT
);
-- answer statistics and analysis of one question of a test
CREATE INDEX StatisticTestQuestion ON Statistic (Test_ID, Question_Num);

CREATE TABLE ScaleList (
    ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    Test_ID INTEGER,
    Name    TEXT COLLATE UNOCASE,
    Formula TEXT
);
-- a test's scales; a scale by Name and Test_ID
CREATE INDEX ScaleListTestName ON ScaleList (Test_ID, Name);

CREATE TABLE Scale (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    ScaleList_ID INTEGER,
    FromValue    INTEGER,
    ToValue      INTEGER,
    ResultText   TEXT
);
-- a scale's ranges ORDER BY FromValue
CREATE INDEX ScaleRanges ON Scale (ScaleList_ID, FromValue);

CREATE TABLE Log (
    EventTime TEXT DEFAULT (datetime('now', 'localtime')),
    Event     TEXT COLLATE UNOCASE,
    Login     TEXT COLLATE UNOCASE
);
-- action monitoring: a period as a range of EventTime, ORDER BY EventTime, a page at a time
CREATE INDEX LogTime ON Log (EventTime);
-- action monitoring filtered by login
CREATE INDEX LogLogin ON Log (Login);

INSERT INTO Users (ID, Username, Login, Parole, Status)
VALUES (1, 'Главный администратор', '', '', 'A');
