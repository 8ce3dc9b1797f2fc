-- Seed data for the demonstration and the tests, in SQL that SQL Server and SQLite both accept.
-- Two applications; record types that use every kind of default:
--   1 literal, 2 sequence, 3 SQL expression, 4 composite, 5 typed answer, 6 pick list,
--   7 foreign key passed by the caller.
-- "Full Plans" and "Householder" ask the user nothing and need no foreign key, so the listener
-- can create their records unattended.

INSERT INTO zstblAddToSQL (ApplicationCode, DescOfApplication, KeyTableName, UniqueIdentifier, DatabaseName, ServerType)
VALUES ('TC', 'TarnCONTROL Building Control', 'Applications', 'AltRef', 'Quorvane', 1);
INSERT INTO zstblAddToSQL (ApplicationCode, DescOfApplication, KeyTableName, UniqueIdentifier, DatabaseName, ServerType)
VALUES ('TP', 'TarnPLANNING Development Control', 'Planning_Applications', 'AltRef', 'Quorvane', 1);

-- YearDefault steps by 0: drawing it gives the current reference year without advancing it.
INSERT INTO qsysSequences (SequenceName, CurrentValue, StepInterval, StartValue) VALUES ('BCRefNo', 41, 1, 1);
INSERT INTO qsysSequences (SequenceName, CurrentValue, StepInterval, StartValue) VALUES ('PlanRefNo', 0, 1, 1);
INSERT INTO qsysSequences (SequenceName, CurrentValue, StepInterval, StartValue) VALUES ('YearDefault', 2006, 0, 2006);

-- Building control: Full Plans (kinds 1, 2, 3, 4)
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Full Plans', 'Applications', 'AppCode', 1, 'TC');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Full Plans', 'Applications', 'APPLICATION_TYPE', 1, 'FP');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Full Plans', 'Applications', 'COUNCIL', 1, '0');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Full Plans', 'Applications', 'RefNo', 2, 'BCRefNo');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Full Plans', 'Applications', 'RYEAR', 2, 'YearDefault');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Full Plans', 'Applications', 'DateReceived', 3, 'SELECT GETDATE()');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Full Plans', 'Applications', 'AltRef', 4, 'FP/@RYEAR@99/@RefNo@0000');

-- Building control: Building Notice (every kind, 1 to 7)
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Building Notice', 'Applications', 'AppCode', 1, 'TC');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Building Notice', 'Applications', 'APPLICATION_TYPE', 1, 'BN');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Building Notice', 'Applications', 'ParentRef', 7, '');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Building Notice', 'Applications', 'Description', 5, 'Describe the proposed work');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Building Notice', 'Applications', 'WorkType', 6, 'Type of work|0Alteration|Extension|Loft conversion|New dwelling');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Building Notice', 'Applications', 'RefNo', 2, 'BCRefNo');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Building Notice', 'Applications', 'RYEAR', 2, 'YearDefault');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Building Notice', 'Applications', 'DateReceived', 3, 'SELECT GETDATE()');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Building Notice', 'Applications', 'NO_OF_PLOTS', 3, 'SELECT COUNT(*) + 1 FROM Applications WHERE ParentRef = ''@ParentRef@''');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TC', 'Building Notice', 'Applications', 'AltRef', 4, 'BN/@RYEAR@99/@RefNo@0000');

-- Planning: Householder (kinds 1, 2, 3, 4)
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TP', 'Householder', 'Planning_Applications', 'AppCode', 1, 'TP');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TP', 'Householder', 'Planning_Applications', 'APPLICATION_TYPE', 1, 'HH');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TP', 'Householder', 'Planning_Applications', 'RefNo', 2, 'PlanRefNo');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TP', 'Householder', 'Planning_Applications', 'RYEAR', 2, 'YearDefault');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TP', 'Householder', 'Planning_Applications', 'DateReceived', 3, 'SELECT GETDATE()');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TP', 'Householder', 'Planning_Applications', 'AltRef', 4, 'P/@RYEAR@/@RefNo@0000');

-- Planning: Full Planning (every kind, 1 to 7; the pick list reads its items with a query)
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TP', 'Full Planning', 'Planning_Applications', 'AppCode', 1, 'TP');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TP', 'Full Planning', 'Planning_Applications', 'APPLICATION_TYPE', 1, 'FUL');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TP', 'Full Planning', 'Planning_Applications', 'ParentRef', 7, '');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TP', 'Full Planning', 'Planning_Applications', 'PROPOSAL', 5, 'Describe the proposal');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TP', 'Full Planning', 'Planning_Applications', 'DevelopmentType', 6, 'Development type|1SELECT DISTINCT DevelopmentType FROM Planning_Applications WHERE DevelopmentType IS NOT NULL ORDER BY DevelopmentType');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TP', 'Full Planning', 'Planning_Applications', 'RefNo', 2, 'PlanRefNo');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TP', 'Full Planning', 'Planning_Applications', 'RYEAR', 2, 'YearDefault');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TP', 'Full Planning', 'Planning_Applications', 'DateReceived', 3, 'SELECT GETDATE()');
INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, DefaultValue) VALUES ('TP', 'Full Planning', 'Planning_Applications', 'AltRef', 4, 'F/@RYEAR@/@RefNo@0000');

-- Existing records, so that lists show sample values and pick lists have items.
INSERT INTO Applications (AltRef, AppCode, SubID, RefNo, RYEAR, APPLICATION_TYPE, WorkType, Description, SITE_ADDRESS, POSTCODE, APPLICANT_NAME, AGENT_NAME, AGENT_APPLICATION, COUNCIL, LISTED, NEWBUILD, NO_OF_PLOTS, DateReceived, DateValid, EstimatedCost, FloorArea, Fee, ParentRef)
VALUES ('FP/06/0040', 'TC', 'SAP-1040', 40, 2006, 'FP', 'Extension', 'Two storey side extension', '12 Mill Lane, Tarnside', 'TN1 4AB', 'J. Hardy', 'Hardy Design', 1, 0, 0, 0, 1, '2006-03-14T00:00:00', '2006-03-20T00:00:00', 45000, 38.5, 150.00, NULL);
INSERT INTO Applications (AltRef, AppCode, SubID, RefNo, RYEAR, APPLICATION_TYPE, WorkType, Description, SITE_ADDRESS, POSTCODE, APPLICANT_NAME, AGENT_NAME, AGENT_APPLICATION, COUNCIL, LISTED, NEWBUILD, NO_OF_PLOTS, DateReceived, DateValid, EstimatedCost, FloorArea, Fee, ParentRef)
VALUES ('FP/06/0041', 'TC', NULL, 41, 2006, 'FP', 'New dwelling', 'Detached dwelling with garage', 'Plot 3, Orchard Close, Tarnside', 'TN2 7QT', 'K. Okafor', NULL, 0, 0, 0, 1, 1, '2006-04-02T00:00:00', NULL, 180000, 142.25, 420.00, NULL);

INSERT INTO Planning_Applications (AltRef, AppCode, SubID, RefNo, RYEAR, APPLICATION_TYPE, DevelopmentType, PROPOSAL, SITE_ADDRESS, POSTCODE, APPLICANT_NAME, AGENT_NAME, AGENT_APPLICATION, LISTED, CONSERVATION_AREA, NO_OF_DWELLINGS, DateReceived, TargetDate, SiteArea, Fee, PortalRef, ParentRef)
VALUES ('P/2005/0117', 'TP', NULL, 117, 2005, 'HH', 'Householder', 'Rear conservatory', '4 Church Street, Tarnside', 'TN1 2CS', 'M. Patel', NULL, 0, 0, 1, 0, '2005-11-08T00:00:00', '2006-01-03T00:00:00', 0.04, 135.00, 'PP-0000117', NULL);
INSERT INTO Planning_Applications (AltRef, AppCode, SubID, RefNo, RYEAR, APPLICATION_TYPE, DevelopmentType, PROPOSAL, SITE_ADDRESS, POSTCODE, APPLICANT_NAME, AGENT_NAME, AGENT_APPLICATION, LISTED, CONSERVATION_AREA, NO_OF_DWELLINGS, DateReceived, TargetDate, SiteArea, Fee, PortalRef, ParentRef)
VALUES ('P/2005/0118', 'TP', NULL, 118, 2005, 'FUL', 'Minor dwellings', 'Erection of two dwellings', 'Land off Station Road, Tarnside', 'TN3 9SR', 'Tarnside Homes Ltd', 'Brook Architects', 1, 0, 0, 2, '2005-11-21T00:00:00', '2006-02-15T00:00:00', 0.31, 530.00, 'PP-0000118', NULL);

INSERT INTO AssociatedApps (DescriptionOfLink, AltRef1, ApplicationCode1, AltRef2, ApplicationCode2, AvailOnSystem)
VALUES ('Submit-A_Plan', 'FP/06/0040', 'TC', 'FP/06/0040', NULL, 0);

-- Data dictionary: descriptions shown as tool tips in the listener's column list.
INSERT INTO qsysColumns (colSystem, colTableName, colColumnName, colDescription) VALUES ('TC', 'APPLICATIONS', 'AltRef', 'Application reference');
INSERT INTO qsysColumns (colSystem, colTableName, colColumnName, colDescription) VALUES ('TC', 'APPLICATIONS', 'SITE_ADDRESS', 'Address of the site of the works');
INSERT INTO qsysColumns (colSystem, colTableName, colColumnName, colDescription) VALUES ('TC', 'APPLICATIONS', 'APPLICANT_NAME', 'Name of the applicant');
INSERT INTO qsysColumns (colSystem, colTableName, colColumnName, colDescription) VALUES ('TC', 'APPLICATIONS', 'DateReceived', 'Date the application was received');
INSERT INTO qsysColumns (colSystem, colTableName, colColumnName, colDescription) VALUES ('TC', 'APPLICATIONS', 'Fee', 'Fee paid with the application');
INSERT INTO qsysColumns (colSystem, colTableName, colColumnName, colDescription) VALUES ('TP', 'Planning_Applications', 'AltRef', 'Planning application reference');
INSERT INTO qsysColumns (colSystem, colTableName, colColumnName, colDescription) VALUES ('TP', 'Planning_Applications', 'PROPOSAL', 'Description of the proposed development');
INSERT INTO qsysColumns (colSystem, colTableName, colColumnName, colDescription) VALUES ('TP', 'Planning_Applications', 'SITE_ADDRESS', 'Address of the application site');
INSERT INTO qsysColumns (colSystem, colTableName, colColumnName, colDescription) VALUES ('TP', 'Planning_Applications', 'PortalRef', 'Planning Portal submission reference');
