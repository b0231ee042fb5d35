-- The database delivered beside the program as HSDPA.mdb.
-- Column order and types follow the recordsets that bind them.
CREATE TABLE quillon_sms (
    "index"      INTEGER NOT NULL UNIQUE,
    storagetype  INTEGER,
    idxstorage   INTEGER,
    tag_type     REAL,
    page_index   INTEGER,
    page_cnt     INTEGER,
    max_page     INTEGER,
    info_flag    INTEGER,
    time         REAL,
    cb_number    TEXT,
    new_flag     INTEGER,
    encoding     INTEGER,
    message      BLOB
);

CREATE TABLE quillon_sms_query (
    "index"      INTEGER,
    storagetype  INTEGER,
    idxstorage   INTEGER,
    tag_type     REAL,
    page_index   INTEGER,
    page_cnt     INTEGER,
    max_page     INTEGER,
    info_flag    INTEGER,
    time         REAL,
    cb_number    TEXT,
    new_flag     INTEGER,
    encoding     INTEGER,
    message      BLOB
);

CREATE TABLE quillon_pbook (
    "index"       INTEGER NOT NULL UNIQUE,
    storagetype   INTEGER,
    idxstorage    INTEGER,
    name          TEXT,
    phone_number  TEXT,
    pbgroup       INTEGER
);

CREATE TABLE quillon_group (
    gindex  INTEGER NOT NULL UNIQUE,
    gname   TEXT
);

-- The two fixed groups at the head of every group list; gindex 1 is the USIM.
-- Names are code page 949 text like every name of the file: "일반" is C0CF B9DD.
INSERT INTO quillon_group (gindex, gname) VALUES (0, CAST(X'C0CFB9DD' AS TEXT));
INSERT INTO quillon_group (gindex, gname) VALUES (1, 'USIM');
