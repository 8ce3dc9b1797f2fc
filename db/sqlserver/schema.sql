-- Application database on SQL Server. Tables belong to dbo; the server's own type checks refuse
-- over-long texts, non-numbers and malformed dates, and its default collation compares text keys
-- without case.

-- Defaults configuration -------------------------------------------------------------------------

CREATE TABLE dbo.qsysDefaultsMain (
    AppCode         varchar(20)   NOT NULL,
    AppDefaultType  varchar(50)   NOT NULL,
    TableName       varchar(128)  NULL,
    FieldName       varchar(128)  NOT NULL,
    DefaultType     int           NULL,
    DefaultValue    varchar(2000) NULL,
    CONSTRAINT pk_qsysDefaultsMain PRIMARY KEY (AppCode, AppDefaultType, FieldName)
);
GO

CREATE TABLE dbo.qsysSequences (
    SequenceName    varchar(50)   NOT NULL,
    CurrentValue    int           NOT NULL CONSTRAINT df_qsysSequences_CurrentValue DEFAULT 0,
    StepInterval    int           NOT NULL CONSTRAINT df_qsysSequences_StepInterval DEFAULT 1,
    StartValue      int           NULL,
    CONSTRAINT pk_qsysSequences PRIMARY KEY (SequenceName)
);
GO

CREATE TABLE dbo.zstblAddToSQL (
    ApplicationCode   varchar(20)  NOT NULL,
    DescOfApplication varchar(100) NULL,
    KeyTableName      varchar(128) NULL,
    UniqueIdentifier  varchar(128) NULL,
    DatabaseName      varchar(128) NULL,
    ServerType        int          NULL,
    CONSTRAINT pk_zstblAddToSQL PRIMARY KEY (ApplicationCode)
);
GO

-- Links between application records ---------------------------------------------------------------

CREATE TABLE dbo.AssociatedApps (
    LinkID            int IDENTITY(1,1) NOT NULL,
    DescriptionOfLink varchar(50)  NULL,
    AltRef1           varchar(20)  NULL,
    ApplicationCode1  varchar(20)  NULL,
    AltRef2           varchar(20)  NULL,
    ApplicationCode2  varchar(20)  NULL,
    AvailOnSystem     bit          NULL,
    CONSTRAINT pk_AssociatedApps PRIMARY KEY (LinkID)
);
CREATE INDEX ix_AssociatedApps_Ref1 ON dbo.AssociatedApps (ApplicationCode1, AltRef1);
CREATE INDEX ix_AssociatedApps_Ref2 ON dbo.AssociatedApps (ApplicationCode2, AltRef2);
GO

-- Data dictionary ----------------------------------------------------------------------------------

CREATE TABLE dbo.qsysColumns (
    colID           int IDENTITY(1,1) NOT NULL,
    colSystem       varchar(2)   NOT NULL,
    colTableName    varchar(128) NOT NULL,
    colColumnName   varchar(128) NOT NULL,
    colDescription  varchar(255) NULL,
    CONSTRAINT pk_qsysColumns PRIMARY KEY (colID)
);
CREATE INDEX ix_qsysColumns_Table ON dbo.qsysColumns (colSystem, colTableName);
GO

-- Destination tables -------------------------------------------------------------------------------

CREATE TABLE dbo.Applications (
    AltRef            varchar(20)   NOT NULL,
    AppCode           varchar(20)   NULL,
    SubID             varchar(50)   NULL,
    RefNo             int           NULL,
    RYEAR             smallint      NULL,
    APPLICATION_TYPE  varchar(10)   NULL,
    WorkType          varchar(50)   NULL,
    Description       text          NULL,
    SITE_ADDRESS      varchar(255)  NULL,
    POSTCODE          varchar(10)   NULL,
    APPLICANT_NAME    varchar(100)  NULL,
    AGENT_NAME        varchar(100)  NULL,
    AGENT_APPLICATION bit           NULL,
    COUNCIL           smallint      NULL,
    LISTED            bit           NULL,
    NEWBUILD          bit           NULL,
    NO_OF_PLOTS       smallint      NULL,
    DateReceived      datetime      NULL,
    DateValid         datetime      NULL,
    EstimatedCost     float         NULL,
    FloorArea         decimal(10,2) NULL,
    Fee               money         NULL,
    ParentRef         varchar(20)   NULL,
    RecordStamp       binary(8)     NULL,
    CONSTRAINT pk_Applications PRIMARY KEY (AltRef)
);
GO

CREATE TABLE dbo.Planning_Applications (
    AltRef             varchar(20)   NOT NULL,
    AppCode            varchar(20)   NULL,
    SubID              varchar(50)   NULL,
    RefNo              int           NULL,
    RYEAR              smallint      NULL,
    APPLICATION_TYPE   varchar(10)   NULL,
    DevelopmentType    varchar(50)   NULL,
    PROPOSAL           text          NULL,
    SITE_ADDRESS       varchar(255)  NULL,
    POSTCODE           varchar(10)   NULL,
    APPLICANT_NAME     varchar(100)  NULL,
    AGENT_NAME         varchar(100)  NULL,
    AGENT_APPLICATION  bit           NULL,
    LISTED             bit           NULL,
    CONSERVATION_AREA  bit           NULL,
    NO_OF_DWELLINGS    smallint      NULL,
    DateReceived       datetime      NULL,
    TargetDate         datetime      NULL,
    SiteArea           float         NULL,
    Fee                money         NULL,
    PortalRef          varchar(50)   NULL,
    ParentRef          varchar(20)   NULL,
    CONSTRAINT pk_Planning_Applications PRIMARY KEY (AltRef)
);
GO
