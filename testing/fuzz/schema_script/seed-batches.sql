create table a (x int)
GO 
insert into a values (1); insert into a values (2)
  go

GO
select 1
