-- The table T both workbook benchmarks write: 1,000,000 rows x 5 columns.
create table T (ID integer, NAME varchar(20), CITY varchar(20), AMOUNT double, QTY integer);
with recursive c(i) as (select 1 union all select i + 1 from c where i < 1000000)
insert into T select i, '客户' || (i % 5000), '城市' || (i % 100), (i % 997) * 1.5, i % 13 from c;
