-- Application database on SQLite, the embedded default.
--
-- SQLite stores any value in any column. So that a value SQL Server would refuse is refused here
-- too, every column carries a named CHECK constraint; the name's last word tells the data layer
-- which provider error to report:
--   *_length  a text or binary value longer than the declared size  (too long)
--   *_range   a number outside the range of its type                (overflow)
--   *_number, *_flag, *_date, *_binary  a value of the wrong kind   (conversion)
-- Text keys compare without case, as under SQL Server's default collation.
-- Dates are stored as text 'yyyy-mm-dd hh:mm:ss[.fff]' (a 'T' between date and time is accepted).

PRAGMA foreign_keys = ON;

-- Defaults configuration -------------------------------------------------------------------------

CREATE TABLE qsysDefaultsMain (
    AppCode         VARCHAR(20)   NOT NULL COLLATE NOCASE
        CONSTRAINT ck_qsysDefaultsMain_AppCode_length CHECK (length(AppCode) <= 20),
    AppDefaultType  VARCHAR(50)   NOT NULL COLLATE NOCASE
        CONSTRAINT ck_qsysDefaultsMain_AppDefaultType_length CHECK (length(AppDefaultType) <= 50),
    TableName       VARCHAR(128)  NULL COLLATE NOCASE
        CONSTRAINT ck_qsysDefaultsMain_TableName_length CHECK (length(TableName) <= 128),
    FieldName       VARCHAR(128)  NOT NULL COLLATE NOCASE
        CONSTRAINT ck_qsysDefaultsMain_FieldName_length CHECK (length(FieldName) <= 128),
    DefaultType     INTEGER       NULL
        CONSTRAINT ck_qsysDefaultsMain_DefaultType_number CHECK (DefaultType IS NULL OR typeof(DefaultType) = 'integer')
        CONSTRAINT ck_qsysDefaultsMain_DefaultType_range CHECK (DefaultType BETWEEN -2147483648 AND 2147483647),
    DefaultValue    VARCHAR(2000) NULL
        CONSTRAINT ck_qsysDefaultsMain_DefaultValue_length CHECK (length(DefaultValue) <= 2000),
    CONSTRAINT pk_qsysDefaultsMain PRIMARY KEY (AppCode, AppDefaultType, FieldName)
);

CREATE TABLE qsysSequences (
    SequenceName    VARCHAR(50)   NOT NULL COLLATE NOCASE
        CONSTRAINT ck_qsysSequences_SequenceName_length CHECK (length(SequenceName) <= 50),
    CurrentValue    INTEGER       NOT NULL DEFAULT 0
        CONSTRAINT ck_qsysSequences_CurrentValue_number CHECK (typeof(CurrentValue) = 'integer')
        CONSTRAINT ck_qsysSequences_CurrentValue_range CHECK (CurrentValue BETWEEN -2147483648 AND 2147483647),
    StepInterval    INTEGER       NOT NULL DEFAULT 1
        CONSTRAINT ck_qsysSequences_StepInterval_number CHECK (typeof(StepInterval) = 'integer')
        CONSTRAINT ck_qsysSequences_StepInterval_range CHECK (StepInterval BETWEEN -2147483648 AND 2147483647),
    StartValue      INTEGER       NULL
        CONSTRAINT ck_qsysSequences_StartValue_number CHECK (StartValue IS NULL OR typeof(StartValue) = 'integer')
        CONSTRAINT ck_qsysSequences_StartValue_range CHECK (StartValue BETWEEN -2147483648 AND 2147483647),
    CONSTRAINT pk_qsysSequences PRIMARY KEY (SequenceName)
);

CREATE TABLE zstblAddToSQL (
    ApplicationCode   VARCHAR(20)  NOT NULL COLLATE NOCASE
        CONSTRAINT ck_zstblAddToSQL_ApplicationCode_length CHECK (length(ApplicationCode) <= 20),
    DescOfApplication VARCHAR(100) NULL COLLATE NOCASE
        CONSTRAINT ck_zstblAddToSQL_DescOfApplication_length CHECK (length(DescOfApplication) <= 100),
    KeyTableName      VARCHAR(128) NULL COLLATE NOCASE
        CONSTRAINT ck_zstblAddToSQL_KeyTableName_length CHECK (length(KeyTableName) <= 128),
    UniqueIdentifier  VARCHAR(128) NULL COLLATE NOCASE
        CONSTRAINT ck_zstblAddToSQL_UniqueIdentifier_length CHECK (length(UniqueIdentifier) <= 128),
    DatabaseName      VARCHAR(128) NULL COLLATE NOCASE
        CONSTRAINT ck_zstblAddToSQL_DatabaseName_length CHECK (length(DatabaseName) <= 128),
    ServerType        INTEGER      NULL
        CONSTRAINT ck_zstblAddToSQL_ServerType_number CHECK (ServerType IS NULL OR typeof(ServerType) = 'integer')
        CONSTRAINT ck_zstblAddToSQL_ServerType_range CHECK (ServerType BETWEEN -2147483648 AND 2147483647),
    CONSTRAINT pk_zstblAddToSQL PRIMARY KEY (ApplicationCode)
);

-- Links between application records ---------------------------------------------------------------

CREATE TABLE AssociatedApps (
    LinkID            INTEGER      PRIMARY KEY AUTOINCREMENT,
    DescriptionOfLink VARCHAR(50)  NULL
        CONSTRAINT ck_AssociatedApps_DescriptionOfLink_length CHECK (length(DescriptionOfLink) <= 50),
    AltRef1           VARCHAR(20)  NULL COLLATE NOCASE
        CONSTRAINT ck_AssociatedApps_AltRef1_length CHECK (length(AltRef1) <= 20),
    ApplicationCode1  VARCHAR(20)  NULL COLLATE NOCASE
        CONSTRAINT ck_AssociatedApps_ApplicationCode1_length CHECK (length(ApplicationCode1) <= 20),
    AltRef2           VARCHAR(20)  NULL COLLATE NOCASE
        CONSTRAINT ck_AssociatedApps_AltRef2_length CHECK (length(AltRef2) <= 20),
    ApplicationCode2  VARCHAR(20)  NULL COLLATE NOCASE
        CONSTRAINT ck_AssociatedApps_ApplicationCode2_length CHECK (length(ApplicationCode2) <= 20),
    AvailOnSystem     BIT          NULL
        CONSTRAINT ck_AssociatedApps_AvailOnSystem_flag CHECK (AvailOnSystem IS NULL OR AvailOnSystem IN (0, 1))
);
CREATE INDEX ix_AssociatedApps_Ref1 ON AssociatedApps (ApplicationCode1, AltRef1);
CREATE INDEX ix_AssociatedApps_Ref2 ON AssociatedApps (ApplicationCode2, AltRef2);

-- Data dictionary ----------------------------------------------------------------------------------

CREATE TABLE qsysColumns (
    colID           INTEGER      PRIMARY KEY AUTOINCREMENT,
    colSystem       VARCHAR(2)   NOT NULL COLLATE NOCASE
        CONSTRAINT ck_qsysColumns_colSystem_length CHECK (length(colSystem) <= 2),
    colTableName    VARCHAR(128) NOT NULL COLLATE NOCASE
        CONSTRAINT ck_qsysColumns_colTableName_length CHECK (length(colTableName) <= 128),
    colColumnName   VARCHAR(128) NOT NULL COLLATE NOCASE
        CONSTRAINT ck_qsysColumns_colColumnName_length CHECK (length(colColumnName) <= 128),
    colDescription  VARCHAR(255) NULL
        CONSTRAINT ck_qsysColumns_colDescription_length CHECK (length(colDescription) <= 255)
);
CREATE INDEX ix_qsysColumns_Table ON qsysColumns (colSystem, colTableName);

-- Destination tables -------------------------------------------------------------------------------
-- Building control (TarnCONTROL) and planning (TarnPLANNING) applications, keyed by AltRef. The
-- columns cover each kind of value a received document can carry: texts with lengths, long text,
-- integers, small integers, yes/no flags, dates, floating and fixed decimals, money, and a binary
-- stamp that the column list leaves out.

CREATE TABLE Applications (
    AltRef            VARCHAR(20)   NOT NULL COLLATE NOCASE
        CONSTRAINT ck_Applications_AltRef_length CHECK (length(AltRef) <= 20),
    AppCode           VARCHAR(20)   NULL COLLATE NOCASE
        CONSTRAINT ck_Applications_AppCode_length CHECK (length(AppCode) <= 20),
    SubID             VARCHAR(50)   NULL
        CONSTRAINT ck_Applications_SubID_length CHECK (length(SubID) <= 50),
    RefNo             INTEGER       NULL
        CONSTRAINT ck_Applications_RefNo_number CHECK (RefNo IS NULL OR typeof(RefNo) = 'integer')
        CONSTRAINT ck_Applications_RefNo_range CHECK (RefNo BETWEEN -2147483648 AND 2147483647),
    RYEAR             SMALLINT      NULL
        CONSTRAINT ck_Applications_RYEAR_number CHECK (RYEAR IS NULL OR typeof(RYEAR) = 'integer')
        CONSTRAINT ck_Applications_RYEAR_range CHECK (RYEAR BETWEEN -32768 AND 32767),
    APPLICATION_TYPE  VARCHAR(10)   NULL
        CONSTRAINT ck_Applications_APPLICATION_TYPE_length CHECK (length(APPLICATION_TYPE) <= 10),
    WorkType          VARCHAR(50)   NULL
        CONSTRAINT ck_Applications_WorkType_length CHECK (length(WorkType) <= 50),
    Description       TEXT          NULL,
    SITE_ADDRESS      VARCHAR(255)  NULL
        CONSTRAINT ck_Applications_SITE_ADDRESS_length CHECK (length(SITE_ADDRESS) <= 255),
    POSTCODE          VARCHAR(10)   NULL
        CONSTRAINT ck_Applications_POSTCODE_length CHECK (length(POSTCODE) <= 10),
    APPLICANT_NAME    VARCHAR(100)  NULL
        CONSTRAINT ck_Applications_APPLICANT_NAME_length CHECK (length(APPLICANT_NAME) <= 100),
    AGENT_NAME        VARCHAR(100)  NULL
        CONSTRAINT ck_Applications_AGENT_NAME_length CHECK (length(AGENT_NAME) <= 100),
    AGENT_APPLICATION BIT           NULL
        CONSTRAINT ck_Applications_AGENT_APPLICATION_flag CHECK (AGENT_APPLICATION IS NULL OR AGENT_APPLICATION IN (0, 1)),
    COUNCIL           SMALLINT      NULL
        CONSTRAINT ck_Applications_COUNCIL_number CHECK (COUNCIL IS NULL OR typeof(COUNCIL) = 'integer')
        CONSTRAINT ck_Applications_COUNCIL_range CHECK (COUNCIL BETWEEN -32768 AND 32767),
    LISTED            BIT           NULL
        CONSTRAINT ck_Applications_LISTED_flag CHECK (LISTED IS NULL OR LISTED IN (0, 1)),
    NEWBUILD          BIT           NULL
        CONSTRAINT ck_Applications_NEWBUILD_flag CHECK (NEWBUILD IS NULL OR NEWBUILD IN (0, 1)),
    NO_OF_PLOTS       SMALLINT      NULL
        CONSTRAINT ck_Applications_NO_OF_PLOTS_number CHECK (NO_OF_PLOTS IS NULL OR typeof(NO_OF_PLOTS) = 'integer')
        CONSTRAINT ck_Applications_NO_OF_PLOTS_range CHECK (NO_OF_PLOTS BETWEEN -32768 AND 32767),
    DateReceived      DATETIME      NULL
        CONSTRAINT ck_Applications_DateReceived_date CHECK (DateReceived IS NULL OR (typeof(DateReceived) = 'text' AND date(DateReceived, '+0 days') IS substr(DateReceived, 1, 10))),
    DateValid         DATETIME      NULL
        CONSTRAINT ck_Applications_DateValid_date CHECK (DateValid IS NULL OR (typeof(DateValid) = 'text' AND date(DateValid, '+0 days') IS substr(DateValid, 1, 10))),
    EstimatedCost     FLOAT         NULL
        CONSTRAINT ck_Applications_EstimatedCost_number CHECK (EstimatedCost IS NULL OR typeof(EstimatedCost) IN ('integer', 'real')),
    FloorArea         DECIMAL(10,2) NULL
        CONSTRAINT ck_Applications_FloorArea_number CHECK (FloorArea IS NULL OR typeof(FloorArea) IN ('integer', 'real'))
        CONSTRAINT ck_Applications_FloorArea_range CHECK (FloorArea > -100000000 AND FloorArea < 100000000),
    Fee               MONEY         NULL
        CONSTRAINT ck_Applications_Fee_number CHECK (Fee IS NULL OR typeof(Fee) IN ('integer', 'real'))
        CONSTRAINT ck_Applications_Fee_range CHECK (Fee BETWEEN -922337203685477.5808 AND 922337203685477.5807),
    ParentRef         VARCHAR(20)   NULL COLLATE NOCASE
        CONSTRAINT ck_Applications_ParentRef_length CHECK (length(ParentRef) <= 20),
    RecordStamp       BINARY(8)     NULL
        CONSTRAINT ck_Applications_RecordStamp_binary CHECK (RecordStamp IS NULL OR typeof(RecordStamp) = 'blob')
        CONSTRAINT ck_Applications_RecordStamp_length CHECK (length(RecordStamp) <= 8),
    CONSTRAINT pk_Applications PRIMARY KEY (AltRef)
);

CREATE TABLE Planning_Applications (
    AltRef             VARCHAR(20)   NOT NULL COLLATE NOCASE
        CONSTRAINT ck_Planning_Applications_AltRef_length CHECK (length(AltRef) <= 20),
    AppCode            VARCHAR(20)   NULL COLLATE NOCASE
        CONSTRAINT ck_Planning_Applications_AppCode_length CHECK (length(AppCode) <= 20),
    SubID              VARCHAR(50)   NULL
        CONSTRAINT ck_Planning_Applications_SubID_length CHECK (length(SubID) <= 50),
    RefNo              INTEGER       NULL
        CONSTRAINT ck_Planning_Applications_RefNo_number CHECK (RefNo IS NULL OR typeof(RefNo) = 'integer')
        CONSTRAINT ck_Planning_Applications_RefNo_range CHECK (RefNo BETWEEN -2147483648 AND 2147483647),
    RYEAR              SMALLINT      NULL
        CONSTRAINT ck_Planning_Applications_RYEAR_number CHECK (RYEAR IS NULL OR typeof(RYEAR) = 'integer')
        CONSTRAINT ck_Planning_Applications_RYEAR_range CHECK (RYEAR BETWEEN -32768 AND 32767),
    APPLICATION_TYPE   VARCHAR(10)   NULL
        CONSTRAINT ck_Planning_Applications_APPLICATION_TYPE_length CHECK (length(APPLICATION_TYPE) <= 10),
    DevelopmentType    VARCHAR(50)   NULL
        CONSTRAINT ck_Planning_Applications_DevelopmentType_length CHECK (length(DevelopmentType) <= 50),
    PROPOSAL           TEXT          NULL,
    SITE_ADDRESS       VARCHAR(255)  NULL
        CONSTRAINT ck_Planning_Applications_SITE_ADDRESS_length CHECK (length(SITE_ADDRESS) <= 255),
    POSTCODE           VARCHAR(10)   NULL
        CONSTRAINT ck_Planning_Applications_POSTCODE_length CHECK (length(POSTCODE) <= 10),
    APPLICANT_NAME     VARCHAR(100)  NULL
        CONSTRAINT ck_Planning_Applications_APPLICANT_NAME_length CHECK (length(APPLICANT_NAME) <= 100),
    AGENT_NAME         VARCHAR(100)  NULL
        CONSTRAINT ck_Planning_Applications_AGENT_NAME_length CHECK (length(AGENT_NAME) <= 100),
    AGENT_APPLICATION  BIT           NULL
        CONSTRAINT ck_Planning_Applications_AGENT_APPLICATION_flag CHECK (AGENT_APPLICATION IS NULL OR AGENT_APPLICATION IN (0, 1)),
    LISTED             BIT           NULL
        CONSTRAINT ck_Planning_Applications_LISTED_flag CHECK (LISTED IS NULL OR LISTED IN (0, 1)),
    CONSERVATION_AREA  BIT           NULL
        CONSTRAINT ck_Planning_Applications_CONSERVATION_AREA_flag CHECK (CONSERVATION_AREA IS NULL OR CONSERVATION_AREA IN (0, 1)),
    NO_OF_DWELLINGS    SMALLINT      NULL
        CONSTRAINT ck_Planning_Applications_NO_OF_DWELLINGS_number CHECK (NO_OF_DWELLINGS IS NULL OR typeof(NO_OF_DWELLINGS) = 'integer')
        CONSTRAINT ck_Planning_Applications_NO_OF_DWELLINGS_range CHECK (NO_OF_DWELLINGS BETWEEN -32768 AND 32767),
    DateReceived       DATETIME      NULL
        CONSTRAINT ck_Planning_Applications_DateReceived_date CHECK (DateReceived IS NULL OR (typeof(DateReceived) = 'text' AND date(DateReceived, '+0 days') IS substr(DateReceived, 1, 10))),
    TargetDate         DATETIME      NULL
        CONSTRAINT ck_Planning_Applications_TargetDate_date CHECK (TargetDate IS NULL OR (typeof(TargetDate) = 'text' AND date(TargetDate, '+0 days') IS substr(TargetDate, 1, 10))),
    SiteArea           FLOAT         NULL
        CONSTRAINT ck_Planning_Applications_SiteArea_number CHECK (SiteArea IS NULL OR typeof(SiteArea) IN ('integer', 'real')),
    Fee                MONEY         NULL
        CONSTRAINT ck_Planning_Applications_Fee_number CHECK (Fee IS NULL OR typeof(Fee) IN ('integer', 'real'))
        CONSTRAINT ck_Planning_Applications_Fee_range CHECK (Fee BETWEEN -922337203685477.5808 AND 922337203685477.5807),
    PortalRef          VARCHAR(50)   NULL
        CONSTRAINT ck_Planning_Applications_PortalRef_length CHECK (length(PortalRef) <= 50),
    ParentRef          VARCHAR(20)   NULL COLLATE NOCASE
        CONSTRAINT ck_Planning_Applications_ParentRef_length CHECK (length(ParentRef) <= 20),
    CONSTRAINT pk_Planning_Applications PRIMARY KEY (AltRef)
);
